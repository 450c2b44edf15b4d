#pragma once
// The real dialogs: Qt's message boxes and file, colour and font dialogs.
#include "platform/Dialogs.h"

class QWidget;

namespace tessary {

class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const QString& text, const QString& title, Buttons buttons,
                   MsgIcon icon) override;
    Answer detailedMessage(const QString& text, const QString& details, const QString& title,
                           Buttons buttons, MsgIcon icon) override;
    Status showOpen(CommonDialog& dialog) override;
    Status showSave(CommonDialog& dialog) override;
    Status showColor(CommonDialog& dialog) override;
    Status showFont(CommonDialog& dialog) override;

    // "Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp" -> the descriptions with their patterns
    // as Qt's name filters.
    static QStringList nameFilters(const QString& filter);

  private:
    // The window the dialogs are shown over: the modal one in front, else parent.
    QWidget* owner() const;
    Status showFile(CommonDialog& dialog, bool save);
    QWidget* parent_;
};

} // namespace tessary
