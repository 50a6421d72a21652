// The main window's record text `DisplayText`: the true CR LF text lives here;
// the window shows it and is told when it changes.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

class DisplayTextListener {
public:
    virtual ~DisplayTextListener() = default;
    virtual void DisplayTextChanged(const std::string& text) = 0;
};

class DisplayText {
public:
    const std::string& Text() const { return text_; }
    void Set(std::string_view text)
    {
        text_.assign(text);
        Notify();
    }
    void Append(std::string_view text)
    {
        text_.append(text);
        Notify();
    }
    void SetListener(DisplayTextListener* listener) { listener_ = listener; }

private:
    void Notify()
    {
        if (listener_) listener_->DisplayTextChanged(text_);
    }
    std::string text_;
    DisplayTextListener* listener_ = nullptr;
};

}  // namespace wexonda
