// Sends one printer list request the way the program does and reports how its reply came out, then its
// own peak memory, so that a test can measure what a hostile reply costs in a process of its own:
//   cloud_probe <preferences file> <host> <CA file>
//   status <HTTP status> outcome <0 failure, 1 ignored, 2 refused, 3 success>
//   maxrss <kilobytes>
#include "cloud/CloudMessages.h"
#include "cloud/CloudTransport.h"
#include "engine/core/UserDefault.h"

#include <QCoreApplication>

#include "support/PeakMemory.h"


#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication application(argc, argv);
    engine::UserDefault& preferences = *engine::UserDefault::getInstance();
    preferences.setStorageFile(argv[1]);
    preferences.setStringForKey("CLOUD_HOST", argv[2]);
    preferences.setStringForKey("CLOUD_CA_FILE", argv[3]);
    cloud::CloudRequests requests;
    requests.post(cloud::PATH_PRINTER, QByteArray::fromStdString(cloud::printerListBody()),
                  [](const cloud::CloudReply& reply) {
                      const cloud::AcceptedReply accepted(reply);
                      std::printf("status %d outcome %d\n", reply.httpStatus, static_cast<int>(accepted.outcome()));
                      QCoreApplication::quit();
                  });
    QCoreApplication::exec();
    std::printf("maxrss %ld\n", testsupport::peakMemoryKilobytes());
    return 0;
}
