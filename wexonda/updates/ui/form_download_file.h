// The download window `FormDownloadFile`: labels, progress bar, status and
// Cancel of one transfer, and the one-second tick.
#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string_view>

#include "wexonda/updates/download_file.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wexonda {

class FormDownloadFile final : public QWidget, public DownloadView {
    Q_OBJECT

public:
    explicit FormDownloadFile(DownloadFile& transfer, QWidget* parent = nullptr);
    ~FormDownloadFile() override;

    void SetLabel(DownloadLabel which, std::string_view text) override;
    void SetStatus(std::string_view text) override;
    void SetCancelEnabled(bool enabled) override;
    void SetCaption(std::string_view text) override;
    void ClearProgress(std::uint64_t scale) override;
    void SetProgress(std::uint64_t received) override;
    void SetTimerRunning(bool running) override;

    // PictureProgress' filled width in pixels.
    int ProgressWidth() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class ProgressBox;

    DownloadFile& transfer_;
    QLabel* labels_[6];
    ProgressBox* pictureProgress_;
    QLineEdit* txtStatus_;
    QPushButton* commandCancel_;
    QTimer timer1_;
};

// Opens a FormDownloadFile for each transfer.
class DownloadWindows final : public DownloadViews {
public:
    std::unique_ptr<DownloadView> Open(DownloadFile& transfer) override;
};

}  // namespace wexonda
