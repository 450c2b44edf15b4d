#pragma once
// The desktop as Qt and the freedesktop icon theme offer it.
#include "platform/Services.h"

namespace tessary {

class QtDesktop : public Desktop {
  public:
    void openUrl(const QString& address) override;
    QImage fileTypeIcon(const QString& path) override;
    QImage themeIcon(const QString& nameOrPath) override;
    QSize screenSize() override;
    int screenDepth() override;
};

} // namespace tessary
