#pragma once
// Stand-ins for the desktop, the clipboard, the application pointer and the file-type
// registry that keep what the program gave them (or asked), for tests to look at.
#include "platform/Clipboard.h"
#include "platform/FileTypeRegistry.h"
#include "platform/PointerControl.h"
#include "platform/Services.h"

#include <QList>
#include <QStringList>

namespace tessary::test {

class FakeDesktop : public Desktop {
  public:
    QStringList openedUrls;
    QSize screen{1280, 1024};
    int depth = 24;
    QImage icon; // what fileTypeIcon gives
    QStringList iconRequests;
    QImage namedIcon; // what themeIcon gives
    QStringList namedIconRequests;

    void openUrl(const QString& address) override { openedUrls << address; }
    QImage fileTypeIcon(const QString& path) override {
        iconRequests << path;
        return icon;
    }
    QImage themeIcon(const QString& nameOrPath) override {
        namedIconRequests << nameOrPath;
        return namedIcon;
    }
    QSize screenSize() override { return screen; }
    int screenDepth() override { return depth; }
};

class FakeClipboard : public Clipboard {
  public:
    QImage picture; // null when the clipboard holds no picture
    void clear() override { picture = QImage(); }
    void setBitmap(const QImage& p) override { picture = p; }
    bool hasBitmap() override { return !picture.isNull(); }
    QImage bitmap() override { return picture; }
};

class RecordingPointer : public PointerControl {
  public:
    QList<PointerFrame> frames; // what shows now; empty for the normal pointer
    bool grabbed = false;
    void setPointer(const QImage& picture, QPoint hotspot) override {
        frames = {{picture, hotspot, 0}};
    }
    void setAnimatedPointer(const QList<PointerFrame>& f) override { frames = f; }
    void setGrabber(QObject*) override {}
    void grabMouse() override { grabbed = true; }
    void releaseMouse() override { grabbed = false; }
    void restorePointer() override { frames.clear(); }
};

class RecordingRegistry : public FileTypeRegistry {
  public:
    QList<FileTypeOpener> registered;
    QList<FileThumbnailer> thumbnailers;
    Status result = success();
    Status registerOpener(const FileTypeOpener& opener) override {
        registered << opener;
        return result;
    }
    Result<QString> registerThumbnailer(const FileThumbnailer& thumbnailer) override {
        thumbnailers << thumbnailer;
        if (!result) return result.error();
        return QString();
    }
};

} // namespace tessary::test
