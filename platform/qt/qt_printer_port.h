// The printer through Qt: pictures after the print dialog, and text jobs on
// the chosen printer or, in PDF mode, into one PDF file per job.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer_port.h"

class QWidget;

namespace platform {

class QtPrinterPort final : public PrinterPort {
public:
    // Text jobs go into files instead of a printer: folder/<base>-0001.pdf,
    // -0002.pdf, ... on Letter portrait with the same margin on every side;
    // the port reports a printer of this name and printable size.
    struct PdfMode {
        std::filesystem::path folder;
        std::string baseName = "job";
        double margin = 0.25;  // inches
        std::string printerName = "PDF";
    };

    // The dialogs open over dialogParent (may be null).
    explicit QtPrinterPort(QWidget* dialogParent = nullptr);
    QtPrinterPort(PdfMode pdf, QWidget* dialogParent = nullptr);
    ~QtPrinterPort() override;
    QtPrinterPort(const QtPrinterPort&) = delete;
    QtPrinterPort& operator=(const QtPrinterPort&) = delete;

    // Asks for the printer in the print dialog (preset with the chosen one);
    // false when the user cancels, the bytes are not a picture, or the
    // printer cannot start the job.
    bool PrintImage(std::string_view pngBytes, std::string_view jobName) override;

    std::optional<PrinterInfo> Printer() const override;
    std::optional<PrinterInfo> PrintableArea(bool landscape) const override;
    // In PDF mode the page is a job file of its own, like a text job's.
    bool PrintImageAt(std::string_view pngBytes, double left, double top, double width, double height,
                      bool landscape, std::string_view jobName) override;
    void PrintSetup() override;

    void SetOrigin(double left, double top) override;
    void SetFont(const PrinterFont& font) override;
    PrinterFont Font() const override { return font_; }
    double TextHeight(std::string_view text) const override;
    void SetPosition(double x, double y) override;
    void SetX(double x) override { x_ = x; }
    double X() const override { return x_; }
    double Y() const override { return y_; }
    int PrintText(std::string_view text, bool lineEnd) override;
    bool JobOpen() const override { return job_ != nullptr; }
    int EndJob() override;

    // PDF mode: the files of the jobs ended so far, in order.
    const std::vector<std::filesystem::path>& PdfFiles() const { return pdfFiles_; }

private:
    struct Job;
    int openJob();
    std::string currentPrinterName() const;

    QWidget* dialogParent_;
    std::optional<PdfMode> pdf_;
    std::string chosenPrinter_;  // empty: the system's default
    std::unique_ptr<Job> job_;
    PrinterFont font_{"Arial", 10, false, false};
    double originLeft_ = 0;
    double originTop_ = 0;
    double x_ = 0;
    double y_ = 0;
    int jobsStarted_ = 0;
    std::vector<std::filesystem::path> pdfFiles_;
    // Printable sizes by printer name: asking a printer is slow.
    mutable std::map<std::string, PrinterInfo> sizes_;
};

}  // namespace platform
