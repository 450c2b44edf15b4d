#pragma once
// "Pointer Theme": the fifteen roles of a Windows cursor scheme, each with its cursor file
// (chosen one by one, or all from a cursor pack's Install.inf) and a live preview, the
// theme's name and the folder made from it, Install (into the user's icon folder, with
// what the checker finds), Use as my pointer (through the running desktop's own setting),
// Restore previous pointer, and the same cursors exported as a Windows cursor pack.
#include "platform/Dialogs.h"
#include "platform/PointerControl.h"
#include "windows/PointerThemeChoices.h"
#include "workflows/PointerTheme.h"
#include "workflows/UserDesktop.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary {

class PointerThemeWindow : public QDialog {
    Q_OBJECT
  public:
    // desktop: the user's session, whose icons folder Install writes into and whose
    // desktop Use as my pointer sets.
    // kept: the choices of the last opening, taken up now and kept up to date with every
    // change; none for a window that starts afresh.
    PointerThemeWindow(Dialogs& dialogs, UserDesktop desktop, QWidget* parent = nullptr,
                       PointerThemeChoices* kept = nullptr);
    // What the window holds now.
    PointerThemeChoices choices() const;

    // The file chosen for a role (by its key); empty when none is.
    QString fileFor(const QString& role) const;
    // Takes the file for the role, showing its picture; false (nothing changed) when it is
    // no cursor.
    bool setFile(const QString& role, const QString& path);
    // The picture the preview of a role shows now; null when the role has no file.
    QImage previewOf(const QString& role) const;

    void chooseFile(const QString& role);
    // Fills the roles from a cursor pack's Install.inf and tells the user what each role got.
    void fillFromInf();
    // Writes the roles' cursors as a Windows cursor pack into a folder the user chooses;
    // false when it was not written (PointerThemeWindowPack.cpp).
    bool exportPack();
    // Writes the theme; false when it was not written (refused, kept or failed, the user
    // told why).
    bool install();
    void useAsMyPointer();
    void restorePrevious();

    QLineEdit* txtName = nullptr;
    QPushButton* cmdInf = nullptr;
    QPushButton* cmdExportPack = nullptr;
    QPushButton* cmdInstall = nullptr;
    QPushButton* cmdUse = nullptr;
    QPushButton* cmdRestore = nullptr;
    QLabel* lblFolder = nullptr; // the folder the name makes, what desktops are handed
    QPushButton* cmdClose = nullptr;

  private:
    enum class Installed { Written, Kept, Not };
    // Install; a theme of that name is replaced only when the user agrees, else Kept.
    Installed installTheme(bool announce);
    // The name and files Install would be given now.
    struct Request {
        QString name;
        QMap<QString, QString> files;
        bool operator==(const Request&) const = default;
    };
    Request request() const;
    // The report after Install: a summary, with the folder, notes and the checker's
    // findings as details.
    void announceInstalled(const QString& name, const QString& path, const Strings& notes);

    struct RoleRow {
        QString key;
        QString file;
        QList<PointerFrame> frames;
        int frameDrawn = -1; // the frame the preview shows; -1 none
        QLabel* preview = nullptr;
        QLabel* path = nullptr;
    };
    void showPreviews();
    // Tells kept_ what the window holds now.
    void keepChoices();
    void showFolder();
    RoleRow* row(const QString& key);
    const RoleRow* row(const QString& key) const;
    int frameShown(const RoleRow& row) const;

    Dialogs& dialogs_;
    UserDesktop desktop_;
    PointerThemeChoices* kept_;
    // What Install wrote last in this opening: Use as my pointer, given the same, uses it
    // without asking to replace it.
    std::optional<Request> installed_;
    QList<RoleRow> rows_;
    CommonDialog fileDialog_;
    QTimer animation_;
    QElapsedTimer clock_;
};

} // namespace tessary
