// A recording fake of the printer port: every picture handed to it is kept
// with its job name, every text operation is recorded in order, and the
// answers it gives (the printer, failures) can be set.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/number_text.h"
#include "platform/printer_port.h"

namespace testing_support {

class RecordingPrinter final : public platform::PrinterPort {
public:
    struct Job {
        std::string png;
        std::string name;
    };
    // One text printed: where, in which font, in which text job (from 0).
    struct Text {
        std::string text;
        double x = 0;
        double y = 0;
        platform::PrinterFont font;
        int job = 0;
        bool lineEnd = false;
    };

    std::vector<Job> jobs;
    int imageResult = 0;  // what PrintImage reports
    bool answer = true;   // what PrintImageAt reports

    // A picture placed by PrintImageAt: the rectangle in inches and the page.
    struct PlacedImage {
        std::string png;
        double left = 0, top = 0, width = 0, height = 0;
        bool landscape = false;
        std::string name;
    };
    std::vector<PlacedImage> placed;

    // The printer the port reports; nothing stands for none installed.
    std::optional<platform::PrinterInfo> printer = platform::PrinterInfo{"Recording Printer", 8.0, 10.5};
    // Failure number of every PrintText (0: none), and of EndJob.
    int textFailure = 0;
    int endFailure = 0;
    int setups = 0;
    // The printer the set-up dialog chooses; nothing keeps the one there is.
    std::optional<platform::PrinterInfo> chosenInSetup;
    // Documents begun and ended, and the failure number ending one gives.
    int documentsBegun = 0;
    int documentsEnded = 0;
    int documentEndFailure = 0;
    // As a port that writes files: within a document, the job (from 1)
    // whose new page of the document's file fails; 0: none. From then on
    // the document's text goes nowhere.
    int newPageFailsAt = 0;

    // Every operation as a line: "origin .25 .25", "font Arial 10 0 0",
    // "pos 1 2", "x 1", "text 'abc'", "text 'abc' nl", "end", "document",
    // "page failed", "document end".
    std::vector<std::string> log;
    std::vector<Text> texts;
    int jobsEnded = 0;

    int PrintImage(std::string_view pngBytes, std::string_view jobName) override
    {
        jobs.push_back({std::string(pngBytes), std::string(jobName)});
        return imageResult;
    }

    std::optional<platform::PrinterInfo> Printer() const override { return printer; }
    // The printable area turned with the page.
    std::optional<platform::PrinterInfo> PrintableArea(bool landscape) const override
    {
        if (!printer || !landscape) return printer;
        platform::PrinterInfo turned = *printer;
        std::swap(turned.printableWidth, turned.printableHeight);
        return turned;
    }
    bool PrintImageAt(std::string_view pngBytes, double left, double top, double width, double height,
                      bool landscape, std::string_view jobName) override
    {
        placed.push_back({std::string(pngBytes), left, top, width, height, landscape, std::string(jobName)});
        return answer;
    }
    void PrintSetup() override
    {
        ++setups;
        if (chosenInSetup) printer = chosenInSetup;
    }

    void SetOrigin(double left, double top) override
    {
        originLeft_ = left;
        originTop_ = top;
        log.push_back("origin" + platform::GeneralNumberText(left) + platform::GeneralNumberText(top));
    }
    void SetFont(const platform::PrinterFont& font) override
    {
        if (font.name.empty()) return;
        font_ = font;
        log.push_back("font " + font.name + platform::GeneralNumberText(font.size) + (font.bold ? " 1" : " 0") +
                      (font.italic ? " 1" : " 0"));
    }
    platform::PrinterFont Font() const override { return font_; }
    // One line is a sixth of an inch at 10 points, in proportion to the size.
    double LineHeight() const { return (font_.size > 0 ? font_.size : 10.0) / 60.0; }
    double TextHeight(std::string_view text) const override
    {
        return LineHeight() * static_cast<double>(1 + std::count(text.begin(), text.end(), '\n'));
    }
    void SetPosition(double x, double y) override
    {
        x_ = x;
        y_ = y;
        log.push_back("pos" + platform::GeneralNumberText(x) + platform::GeneralNumberText(y));
    }
    void SetX(double x) override
    {
        x_ = x;
        log.push_back("x" + platform::GeneralNumberText(x));
    }
    double X() const override { return x_; }
    double Y() const override { return y_; }
    int PrintText(std::string_view text, bool lineEnd) override
    {
        if (printer == std::nullopt) return platform::kPrinterNone;
        if (textFailure != 0) return textFailure;
        if (documentFailure_ != 0) return documentFailure_;
        if (!open_ && inDocument_ && ++documentJobs_ == newPageFailsAt && documentJobs_ > 1) {
            documentFailure_ = platform::kPrinterFailed;
            log.push_back("page failed");
            return documentFailure_;
        }
        open_ = true;
        log.push_back("text '" + std::string(text) + "'" + (lineEnd ? " nl" : ""));
        texts.push_back(Text{std::string(text), x_, y_, font_, jobsEnded, lineEnd});
        if (lineEnd) {
            x_ = originLeft_;
            y_ += TextHeight(text);
        } else {
            x_ += 0.1 * static_cast<double>(text.size());
        }
        return 0;
    }
    bool JobOpen() const override { return open_; }
    int EndJob() override
    {
        if (!open_) return 0;
        open_ = false;
        x_ = originLeft_;
        y_ = originTop_;
        log.push_back("end");
        if (endFailure != 0) return endFailure;
        ++jobsEnded;
        return 0;
    }

    // The texts printed that are not empty, in order.
    std::vector<Text> Printed() const
    {
        std::vector<Text> printed;
        for (const Text& text : texts) {
            if (!text.text.empty()) printed.push_back(text);
        }
        return printed;
    }

protected:
    void beginDocument() override
    {
        ++documentsBegun;
        inDocument_ = true;
        documentJobs_ = 0;
        documentFailure_ = 0;
        log.push_back("document");
    }
    int documentFailure() const override { return documentFailure_; }
    int endDocument() override
    {
        ++documentsEnded;
        inDocument_ = false;
        log.push_back("document end");
        const int failure = documentFailure_ != 0 ? documentFailure_ : documentEndFailure;
        documentFailure_ = 0;
        return failure;
    }

private:
    bool inDocument_ = false;
    int documentJobs_ = 0;
    int documentFailure_ = 0;
    platform::PrinterFont font_{"Arial", 10, false, false};
    double originLeft_ = 0;
    double originTop_ = 0;
    double x_ = 0;
    double y_ = 0;
    bool open_ = false;
};

}  // namespace testing_support
