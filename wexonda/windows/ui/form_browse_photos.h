// The photo browser `FormBrowsePhotos`: the callsigns of the photo list and
// the picture of the one selected.
#pragma once

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "wexonda/windows/photo_browser.h"

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QLabel;
class QListView;
class QObject;
class QPushButton;
class QResizeEvent;

namespace wexonda {

struct Session;
class PhotoListModel;

// Exit only hides it, the close box destroys it (the opener sets
// Qt::WA_DeleteOnClose); Form_Load reads the list once per creation.
class FormBrowsePhotos final : public QWidget, private BrowserPhotoView {
    Q_OBJECT

public:
    explicit FormBrowsePhotos(Session& session, QWidget* parent = nullptr);
    ~FormBrowsePhotos() override;

    // Reads the list on the first call; later calls only show the window.
    void ShowBrowser();

    void Form_Load();
    void Form_Resize();
    void ListCalls_Click();
    void ButtonViewPhoto_Click();
    void ButtonExit_Click();

    QListView& ListCalls() { return *listCalls_; }
    QLabel& Photo() { return *photo_; }
    QLabel& LabelPhotos() { return *labelPhotos_; }
    QPushButton& ButtonViewPhoto() { return *buttonViewPhoto_; }
    QPushButton& ButtonExit() { return *buttonExit_; }
    // The list's entries as read; the selected one, -1 when none.
    const std::vector<std::string>& Entries() const;
    int SelectedRow() const;
    void SelectRow(int row);
    // The picture loaded last at its natural size.
    const QImage& Picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPhotoVisible(bool visible) override;
    bool LoadPhoto(const std::filesystem::path& file) override;
    void SetViewPhotoEnabled(bool enabled) override;
    void RedrawPhoto() override;
    void showPicture();
    void growToMinimum();
    bool jumpToLetter(const QKeyEvent& key);

    Session& session_;
    bool loaded_ = false;
    bool growPending_ = false;
    bool pressOnCurrent_ = false;  // the mouse went down on the selected entry
    QImage picture_;

    PhotoListModel* model_ = nullptr;
    QListView* listCalls_ = nullptr;
    QLabel* labelHint_ = nullptr;
    QLabel* labelPhotos_ = nullptr;
    QLabel* photo_ = nullptr;
    QPushButton* buttonViewPhoto_ = nullptr;
    QPushButton* buttonExit_ = nullptr;
};

}  // namespace wexonda
