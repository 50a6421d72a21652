// Modal questions and messages, as an interface: the Qt version shows
// message boxes, tests use a scripted fake. All texts are Windows-1252 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kProgramTitle = "Wexonda";

enum class Buttons { Ok, YesNo, RetryCancel, OkCancel };
enum class Answer { Ok, Yes, No, Retry, Cancel };
enum class Icon { None, Information, Exclamation, Question, Critical };

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void Message(std::string_view text, std::string_view title = kProgramTitle,
                         Icon icon = Icon::None) = 0;

    // A question; the answer is one of the buttons shown.
    virtual Answer Ask(std::string_view text, Buttons buttons,
                       std::string_view title = kProgramTitle, Icon icon = Icon::None) = 0;

    // An input box; nullopt when cancelled. masked hides what is typed.
    virtual std::optional<std::string> Input(std::string_view prompt,
                                             std::string_view title = kProgramTitle,
                                             std::string_view defaultText = {},
                                             bool masked = false) = 0;

    // The short warning sound of a refused action; silent where there is
    // no sound to make.
    virtual void Beep() {}
};

}  // namespace platform
