// The printer through Qt: the print dialog, then the picture on one page.
#pragma once

#include "platform/printer_port.h"

class QWidget;

namespace platform {

class QtPrinterPort final : public PrinterPort {
public:
    // The print dialog opens over dialogParent (may be null).
    explicit QtPrinterPort(QWidget* dialogParent = nullptr) : dialogParent_(dialogParent) {}

    // Asks for the printer in the print dialog; false when the user cancels,
    // the bytes are not a picture, or the printer cannot start the job.
    bool PrintImage(std::string_view pngBytes, std::string_view jobName) override;

private:
    QWidget* dialogParent_;
};

}  // namespace platform
