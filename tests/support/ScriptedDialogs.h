#pragma once
// Dialogs for tests: answers are queued in the order the program will ask, and every
// text and title shown is recorded. A plain OK message needs no queued answer; a
// question or dialog nobody scripted is recorded in `unexpected` and cancelled, and fails
// the running test when the ScriptedDialogs goes away (a test that means to provoke one
// checks `unexpected` and clears it).
#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <optional>

namespace tessary::test {

class ScriptedDialogs : public Dialogs {
  public:
    ~ScriptedDialogs() override;

    struct Shown {
        QString text, title;
        Buttons buttons;
        MsgIcon icon;
        bool busy;       // the busy pointer was showing
        QString details; // behind the Details button
    };

    // Queue the answer of the next question.
    void answer(Answer a);
    // Queue the next file dialog: the path chosen (and the filter index, when given).
    void chooseFile(const QString& path, std::optional<int> filterIndex = std::nullopt);
    void cancelFile();
    void chooseColor(ColorRef colour);
    void cancelColor();
    void chooseFont(const FontSpec& font);
    void cancelFont();

    bool allUsed() const { return steps_.empty(); }
    QStringList texts() const;

    QList<Shown> shown;                // every message, in order
    QList<CommonDialog> fileDialogs;   // each file dialog as it was when shown
    QList<CommonDialog> colourDialogs; // each colour dialog as it was when shown
    QStringList unexpected;            // what nobody scripted

    Answer message(const QString& text, const QString& title, Buttons buttons,
                   MsgIcon icon) override;
    Answer detailedMessage(const QString& text, const QString& details, const QString& title,
                           Buttons buttons, MsgIcon icon) override;
    Status showOpen(CommonDialog& dialog) override { return file(dialog, "open"); }
    Status showSave(CommonDialog& dialog) override { return file(dialog, "save"); }
    Status showColor(CommonDialog& dialog) override;
    Status showFont(CommonDialog& dialog) override;

  private:
    enum class Kind { Answer, File, Color, Font };
    struct Step {
        Kind kind;
        bool cancel = false;
        Answer answer = Answer::OK;
        QString path;
        std::optional<int> filterIndex;
        ColorRef colour = 0;
        FontSpec font;
    };
    std::optional<Step> next(Kind kind, const QString& what);
    Status file(CommonDialog& dialog, const char* kind);

    std::deque<Step> steps_;
};

} // namespace tessary::test
