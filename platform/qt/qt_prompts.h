// Prompts shown as Qt message and input boxes, always as plain text.
#pragma once

#include <QPointer>

#include "platform/prompts.h"
#include "platform/qt/dialog_owner.h"

namespace platform {

// A box opens over the window its dialog owner chooses.
class QtPrompts final : public Prompts {
public:
    // The program's owner, shared with the printer port. Until one is given,
    // and once it is gone, an owner of its own without a main window
    // chooses.
    void SetDialogOwner(DialogOwner& owner) { owner_ = &owner; }

    void Message(std::string_view text, std::string_view title, Icon icon) override;
    Answer Ask(std::string_view text, Buttons buttons, std::string_view title, Icon icon) override;
    std::optional<std::string> Input(std::string_view prompt, std::string_view title,
                                     std::string_view defaultText, bool masked) override;
    void Beep() override;

private:
    QWidget* boxParent() { return owner_ ? owner_->Owner() : ownOwner_.Owner(); }

    QPointer<DialogOwner> owner_;
    DialogOwner ownOwner_;
};

}  // namespace platform
