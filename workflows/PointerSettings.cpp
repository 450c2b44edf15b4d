#include "workflows/PointerSettings.h"

#include "formats/FileIO.h"

#include <QFileInfo>
#include <QStringList>

namespace tessary {

namespace {

// kcminputrc is a page of settings; more is not the file Plasma writes.
constexpr qint64 MaxKcminputrcBytes = 1024 * 1024;
// The pointer theme Plasma shows when kcminputrc names none.
const QString PlasmaDefaultTheme = QStringLiteral("breeze_cursors");

class GsettingsSetting : public PointerSetting {
  public:
    GsettingsSetting(const UserDesktop& desktop, QString id, QString owner, QString schema)
        : desktop_(desktop), id_(std::move(id)), owner_(std::move(owner)),
          schema_(std::move(schema)) {}
    QString id() const override { return id_; }
    QString title() const override {
        return QStringLiteral("%1's pointer setting (%2 cursor-theme)").arg(owner_, schema_);
    }
    std::optional<PointerSettingValue> read(QString* failure) const override {
        const ToolRun run = runDesktopTool(desktop_, "gsettings", {"get", schema_, Key});
        if (!run.succeeded()) {
            *failure = QStringLiteral("gsettings get: %1").arg(run.failure());
            return std::nullopt;
        }
        const std::optional<QString> value = gvariantString(run.out);
        if (!value) {
            *failure = QStringLiteral("gsettings get printed %1").arg(run.out);
            return std::nullopt;
        }
        return PointerSettingValue{true, *value};
    }
    QString write(const PointerSettingValue& value) const override {
        const ToolRun run =
            runDesktopTool(desktop_, "gsettings",
                           value.present ? QStringList{"set", schema_, Key, value.value}
                                         : QStringList{"reset", schema_, Key});
        return run.succeeded() ? QString()
                               : QStringLiteral("gsettings %1: %2")
                                     .arg(value.present ? "set" : "reset", run.failure());
    }

  private:
    static constexpr char Key[] = "cursor-theme";
    const UserDesktop& desktop_;
    QString id_, owner_, schema_;
};

class PlasmaSetting : public PointerSetting {
  public:
    explicit PlasmaSetting(const UserDesktop& desktop) : desktop_(desktop) {}
    QString id() const override { return QStringLiteral("kde"); }
    QString title() const override {
        return QStringLiteral("KDE Plasma's pointer theme (plasma-apply-cursortheme, "
                              "cursorTheme in kcminputrc)");
    }
    // Plasma's own tool prints no value, so it is read where Plasma keeps it: [Mouse]
    // cursorTheme in kcminputrc. No file or no line is Plasma's default.
    std::optional<PointerSettingValue> read(QString* failure) const override {
        const QString rc = desktop_.configHome + QStringLiteral("/kcminputrc");
        const QFileInfo info(rc);
        if (!info.exists()) return PointerSettingValue{};
        if (!info.isFile()) {
            *failure = QStringLiteral("%1 is no file").arg(rc);
            return std::nullopt;
        }
        const Result<QByteArray> text = readWholeFile(rc, MaxKcminputrcBytes);
        if (!text) {
            *failure = text.error().message();
            return std::nullopt;
        }
        PointerSettingValue found;
        bool inMouse = false;
        for (const QByteArray& raw : text->split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('[')) {
                inMouse = line == "[Mouse]";
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            // "cursorTheme[$e]" and the like are the same key with KConfig's flags.
            if (inMouse && equals > 0 &&
                (line.left(equals).trimmed() == "cursorTheme" ||
                 line.left(equals).startsWith("cursorTheme[")))
                found = {true, QString::fromUtf8(line.mid(equals + 1).trimmed())};
        }
        return found;
    }
    QString write(const PointerSettingValue& value) const override {
        const ToolRun run = runDesktopTool(desktop_, "plasma-apply-cursortheme",
                                           {value.present ? value.value : PlasmaDefaultTheme});
        return run.succeeded() ? QString()
                               : QStringLiteral("plasma-apply-cursortheme: %1").arg(run.failure());
    }

  private:
    const UserDesktop& desktop_;
};

class XfconfSetting : public PointerSetting {
  public:
    explicit XfconfSetting(const UserDesktop& desktop) : desktop_(desktop) {}
    QString id() const override { return QStringLiteral("xfce"); }
    QString title() const override {
        return QStringLiteral("Xfce's pointer theme (xfconf-query xsettings "
                              "/Gtk/CursorThemeName)");
    }
    std::optional<PointerSettingValue> read(QString* failure) const override {
        const ToolRun run = runDesktopTool(desktop_, "xfconf-query", Property);
        if (run.program.isEmpty() || !run.ran) {
            *failure = QStringLiteral("xfconf-query: %1").arg(run.failure());
            return std::nullopt;
        }
        // xfconf-query fails when the property is not there: Xfce's default.
        if (run.exitCode != 0) return PointerSettingValue{};
        return PointerSettingValue{true, run.out};
    }
    QString write(const PointerSettingValue& value) const override {
        if (!value.present) {
            const ToolRun run =
                runDesktopTool(desktop_, "xfconf-query", Property + QStringList{"-r"});
            return run.succeeded() ? QString()
                                   : QStringLiteral("xfconf-query -r: %1").arg(run.failure());
        }
        const ToolRun set =
            runDesktopTool(desktop_, "xfconf-query", Property + QStringList{"-s", value.value});
        if (set.succeeded()) return {};
        // -s alone does not make a property that is not there yet.
        const ToolRun create =
            runDesktopTool(desktop_, "xfconf-query",
                           Property + QStringList{"-n", "-t", "string", "-s", value.value});
        return create.succeeded() ? QString()
                                  : QStringLiteral("xfconf-query -s: %1").arg(create.failure());
    }

  private:
    const QStringList Property{"-c", "xsettings", "-p", "/Gtk/CursorThemeName"};
    const UserDesktop& desktop_;
};

} // namespace

PointerDesktop pointerDesktopOf(const QString& currentDesktop) {
    for (const QString& raw : currentDesktop.split(':', Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toUpper();
        if (name == "GNOME" || name.startsWith("GNOME-") || name == "UNITY" || name == "BUDGIE" ||
            name == "PANTHEON")
            return PointerDesktop::Gnome;
        if (name == "X-CINNAMON" || name == "CINNAMON") return PointerDesktop::Cinnamon;
        if (name == "MATE") return PointerDesktop::Mate;
        if (name == "KDE") return PointerDesktop::Kde;
        if (name == "XFCE") return PointerDesktop::Xfce;
    }
    return PointerDesktop::Other;
}

std::unique_ptr<PointerSetting> pointerSettingOf(const UserDesktop& desktop, PointerDesktop kind) {
    switch (kind) {
    case PointerDesktop::Gnome:
        return std::make_unique<GsettingsSetting>(desktop, "gnome", "GNOME",
                                                  "org.gnome.desktop.interface");
    case PointerDesktop::Cinnamon:
        return std::make_unique<GsettingsSetting>(desktop, "cinnamon", "Cinnamon",
                                                  "org.cinnamon.desktop.interface");
    case PointerDesktop::Mate:
        return std::make_unique<GsettingsSetting>(desktop, "mate", "MATE",
                                                  "org.mate.peripherals-mouse");
    case PointerDesktop::Kde:
        return std::make_unique<PlasmaSetting>(desktop);
    case PointerDesktop::Xfce:
        return std::make_unique<XfconfSetting>(desktop);
    case PointerDesktop::Other:
        break;
    }
    return nullptr;
}

std::unique_ptr<PointerSetting> pointerSettingWithId(const UserDesktop& desktop,
                                                     const QString& id) {
    for (PointerDesktop kind : {PointerDesktop::Gnome, PointerDesktop::Cinnamon,
                                PointerDesktop::Mate, PointerDesktop::Kde, PointerDesktop::Xfce}) {
        std::unique_ptr<PointerSetting> setting = pointerSettingOf(desktop, kind);
        if (setting->id() == id) return setting;
    }
    return nullptr;
}

std::optional<QString> gvariantString(const QString& printed) {
    const QString text = printed.trimmed();
    if (text.size() < 2) return std::nullopt;
    const QChar quote = text.front();
    if ((quote != '\'' && quote != '"') || text.back() != quote) return std::nullopt;
    QString value;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        QChar c = text[i];
        if (c == '\\' && i + 2 < text.size()) {
            c = text[++i];
            if (c == 'n')
                c = '\n';
            else if (c == 't')
                c = '\t';
        }
        value += c;
    }
    return value;
}

} // namespace tessary
