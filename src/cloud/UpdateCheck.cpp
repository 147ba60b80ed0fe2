#include "UpdateCheck.h"

#include "CloudTransport.h"
#include "UpdateInfo.h"
#include "app/AppDocument.h"
#include "base/StringFunctions.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"

#include <QtGlobal>

#include <functional>
#include <optional>

std::string g_updatePackageUrl;
std::string g_updateIntroUrl;
std::string g_updateIntroText;
bool g_updateIntroCut = false;
bool g_updateDialogShown = false;

namespace {

constexpr const char* kDefaultUpdateHost = "update.example.com";
constexpr const char* kAppInfoPath = "/app/public/Lumarix/appInfo.txt";
constexpr const char* kAppInfoIdentifier = "appInfo";
constexpr const char* kIntroIdentifier = "Lumarix";
// Both files are a few lines; anything much larger is not one of them.
constexpr qint64 kMaxUpdateFileBytes = 64 * 1024;

// The requests of the current check; a new check drops those of the last one. Lives for the run.
cloud::CloudRequests*& updateDownloader()
{
    static cloud::CloudRequests* downloader = nullptr;
    return downloader;
}

std::optional<std::string> updateHost()
{
    std::string host = engine::UserDefault::getInstance()->getStringForKey("UPDATE_HOST", kDefaultUpdateHost);
    if (!cloud::isValidCloudHost(host))
        return std::nullopt;
    return host;
}

void logFailure(const std::string& url, const char* identifier, const cloud::CloudReply& reply)
{
    qWarning("Failed to download : %s, identifier(%s) error code(%d), internal error code(%d) desc(%s)",
             url.c_str(), identifier, reply.httpStatus, reply.networkError, reply.errorText.c_str());
}

// Downloads `url` and hands its body (and whether it was cut at the limit) to `onData`; a failure is logged
// under `identifier`.
void download(const std::string& url, const char* identifier, cloud::LongerBody longer,
              std::function<void(const std::string& data, bool cut)> onData)
{
    updateDownloader()->get(
        url,
        [url, identifier, onData = std::move(onData)](const cloud::CloudReply& reply) {
            if (reply.httpStatus == 200)
                onData(reply.body.toStdString(), reply.tooLarge);
            else
                logFailure(url, identifier, reply);
        },
        kMaxUpdateFileBytes, longer);
}

void onUpdateIntroDownloaded(const std::string& data, bool cut)
{
    g_updateIntroText = data;
    g_updateIntroCut = cut;
    g_updateAvailable = true;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EVENT_UPDATE_AVAILABLE);
}

// A longer introduction is still shown, cut at the limit.
void downloadUpdateIntro()
{
    download(g_updateIntroUrl, kIntroIdentifier, cloud::LongerBody::IsCut, &onUpdateIntroDownloaded);
}

// `host` is the update host the file came from.
void onAppInfoDownloaded(const std::string& data, const std::string& host)
{
    const std::optional<cloud::AppInfo> info = cloud::parseAppInfo(data, engine::Application::getCurrentLanguage());
    if (!info) {
        qWarning("Update information not recognised");
        return;
    }
    if (!cloud::isNewerVersion(info->version, AppDocument::APP_VERSION))
        return;
    // Only pages of the update host itself are opened or downloaded.
    if (!cloud::isOnUpdateHost(info->packageUrl, host) || !cloud::isOnUpdateHost(info->introUrl, host)) {
        qWarning("Update information ignored: its addresses are not https on the update host");
        return;
    }
    g_updatePackageUrl = info->packageUrl;
    g_updateIntroUrl = info->introUrl;
    downloadUpdateIntro();
}

} // namespace

bool takeUpdateToShow()
{
    if (!g_updateAvailable || g_updateDialogShown)
        return false;
    g_updateAvailable = false;
    g_updateDialogShown = true;
    return true;
}

int checkUpdateOnline()
{
    // The time of each check is stored ("LASTCHECKTIME", MMDDhhmm), but a stored time never skips a check:
    // every start checks.
    engine::UserDefault::getInstance()->setStringForKey("LASTCHECKTIME", getTimeStamp());
    g_updateAvailable = false;
    delete updateDownloader();
    updateDownloader() = new cloud::CloudRequests;
    const std::optional<std::string> host = updateHost();
    if (!host) {
        qWarning("Update check skipped: the setting UPDATE_HOST is not a host name");
        return 0;
    }
    download("https://" + *host + kAppInfoPath, kAppInfoIdentifier, cloud::LongerBody::Fails,
             [host = *host](const std::string& data, bool) { onAppInfoDownloaded(data, host); });
    return 0;
}
