// Fakes of the platform services.
#include "tests/support/fakes.h"

namespace testing_support {

void FakePrompts::Message(std::string_view text, std::string_view title, platform::Icon icon)
{
    // A message carries neither buttons nor masking, so it is recorded with Ok and unmasked.
    shown.push_back({"message", std::string(text), std::string(title), icon, platform::Buttons::Ok, false});
}

platform::Answer FakePrompts::Ask(std::string_view text, platform::Buttons buttons, std::string_view title,
                                  platform::Icon icon)
{
    shown.push_back({"ask", std::string(text), std::string(title), icon, buttons, false});
    if (answers.empty()) return defaultAnswer;
    // Each Ask takes the next scripted answer whatever buttons were offered.
    platform::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> FakePrompts::Input(std::string_view prompt, std::string_view title,
                                              std::string_view, bool masked)
{
    // The default text is not recorded; inputs are logged with no icon and OkCancel.
    shown.push_back({"input", std::string(prompt), std::string(title), platform::Icon::None,
                     platform::Buttons::OkCancel, masked});
    // A scripted nullopt is handed out exactly like running out of inputs.
    if (inputs.empty()) return std::nullopt;
    std::optional<std::string> value = inputs.front();
    inputs.pop_front();
    return value;
}

std::vector<std::string> MemoryLogSink::Lines() const
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        // Only CR LF ends a line: a tail without it is left out, and a bare LF stays inside a
        // line, so "a\r\nb" gives just {"a"}.
        std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace testing_support
