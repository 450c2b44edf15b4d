/*
 * Plays back a test's scripted answers through one queue shared by messages and by file, colour
 * and font dialogs. The queueing calls append steps, and a dialog the program opens takes the
 * front step through next() if its kind fits. Otherwise the request is noted as unexpected and
 * gets a refusing answer, and the destructor reports it. Steps must therefore be queued in the
 * order the program asks, across all kinds.
 */
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QTest>

namespace tessary::test {

ScriptedDialogs::~ScriptedDialogs() {
    if (unexpected.isEmpty()) return;
    const QString what = "a dialog the test did not script: " + unexpected.join("; ");
    // Fails the test only while one is running and has not failed already; otherwise the text is
    // just a warning.
    if (QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(what));
}

void ScriptedDialogs::answer(Answer a) {
    steps_.push_back({Kind::Answer, false, a});
}

void ScriptedDialogs::chooseFile(const QString& path, std::optional<int> filterIndex) {
    Step s{Kind::File};
    s.path = path;
    s.filterIndex = filterIndex;
    steps_.push_back(s);
}

void ScriptedDialogs::cancelFile() {
    steps_.push_back({Kind::File, true});
}

void ScriptedDialogs::chooseColor(ColorRef colour) {
    Step s{Kind::Color};
    s.colour = colour;
    steps_.push_back(s);
}

void ScriptedDialogs::cancelColor() {
    steps_.push_back({Kind::Color, true});
}

void ScriptedDialogs::chooseFont(const FontSpec& font) {
    Step s{Kind::Font};
    s.font = font;
    steps_.push_back(s);
}

void ScriptedDialogs::cancelFont() {
    steps_.push_back({Kind::Font, true});
}

QStringList ScriptedDialogs::texts() const {
    QStringList t;
    for (const Shown& s : shown)
        t << s.text;
    return t;
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::next(Kind kind, const QString& what) {
    // A step of another kind stays queued: with a file step in front, a question goes unanswered
    // and the file step still serves the next file dialog.
    if (steps_.empty() || steps_.front().kind != kind) {
        unexpected << what;
        return std::nullopt;
    }
    Step s = steps_.front();
    steps_.pop_front();
    return s;
}

Answer ScriptedDialogs::message(const QString& text, const QString& title, Buttons buttons,
                                MsgIcon icon) {
    // Recorded before an answer is sought, so unscripted questions are listed too.
    shown.append({text, title, buttons, icon, QApplication::overrideCursor() != nullptr});
    // An OK message does consume an answer waiting in front: after answer(Yes), an OK message
    // followed by a question uses up the Yes, and the question is unexpected.
    if (buttons == Buttons::OK && (steps_.empty() || steps_.front().kind != Kind::Answer))
        return Answer::OK;
    if (auto s = next(Kind::Answer, "message: " + text)) return s->answer;
    // A Yes/No question has no Cancel to give, so No stands for refusal.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

Answer ScriptedDialogs::detailedMessage(const QString& text, const QString& details,
                                        const QString& title, Buttons buttons, MsgIcon icon) {
    const Answer answer = message(text, title, buttons, icon);
    // message() has just appended this entry, so last() is the right one.
    shown.last().details = details;
    return answer;
}

Status ScriptedDialogs::file(CommonDialog& dialog, const char* kind) {
    // Copied before the choice is filled in, so tests see what the program passed.
    fileDialogs.append(dialog);
    auto s = next(Kind::File, QString("%1 dialog: %2").arg(kind, dialog.filter));
    if (!s || s->cancel) return AppError::cancel();
    dialog.fileName = s->path;
    // Without a scripted index the dialog keeps the filter the program set.
    if (s->filterIndex) dialog.filterIndex = *s->filterIndex;
    return success();
}

Status ScriptedDialogs::showColor(CommonDialog& dialog) {
    colourDialogs.append(dialog);
    auto s = next(Kind::Color, "colour dialog");
    if (!s || s->cancel) return AppError::cancel();
    dialog.color = s->colour;
    return success();
}

Status ScriptedDialogs::showFont(CommonDialog& dialog) {
    auto s = next(Kind::Font, "font dialog");
    if (!s || s->cancel) return AppError::cancel();
    dialog.font = s->font;
    return success();
}

} // namespace tessary::test
