/*
 * Opens links through a replaceable function: while one is set it handles every call, and
 * otherwise Qt's desktop services open the address.
 */
#include "LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace engine {

namespace {

LinkOpener& replacedOpener()
{
    static LinkOpener opener;
    return opener;
}

} // namespace

bool openLink(const std::string& url)
{
    if (replacedOpener())
        return replacedOpener()(url);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void setLinkOpener(LinkOpener opener) { replacedOpener() = std::move(opener); }

} // namespace engine
