// A recording fake of the printer port: every picture handed to it is kept
// with its job name, and the answer it gives can be set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"

namespace testing_support {

class RecordingPrinter final : public platform::PrinterPort {
public:
    struct Job {
        std::string png;
        std::string name;
    };

    std::vector<Job> jobs;
    bool answer = true;  // what PrintImage reports

    bool PrintImage(std::string_view pngBytes, std::string_view jobName) override
    {
        jobs.push_back({std::string(pngBytes), std::string(jobName)});
        return answer;
    }
};

}  // namespace testing_support
