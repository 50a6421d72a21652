// The printer as the system uses it: a page, pictures and text placed in
// inches, orientation, and the end of the job. The Qt version prints through
// QPrinter; tests use a recording fake. The printing windows extend this port.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Prints a picture (a file or an in-memory image held by the caller's
    // toolkit, handed over as encoded PNG bytes) scaled to fit the printable
    // page, keeping its proportions, at the top-left corner.
    virtual bool PrintImage(std::string_view pngBytes, std::string_view jobName) = 0;
};

}  // namespace platform
