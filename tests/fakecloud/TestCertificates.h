#pragma once

#include <QString>

namespace fakecloud {

// A certificate and its private key, as PEM files.
struct ServerIdentity {
    QString certificateFile;
    QString keyFile;
};

// Certificates made with the openssl command for this test run, in a temporary folder that lives as long
// as the process: a test CA, a server certificate it signed for localhost and 127.0.0.1, one it signed for
// another name, and a server certificate for the right names signed by a CA nobody trusts.
class TestCertificates {
public:
    static const TestCertificates& instance();

    const QString& caFile() const { return _caFile; }
    const ServerIdentity& server() const { return _server; }
    const ServerIdentity& serverForOtherName() const { return _otherName; }
    const ServerIdentity& serverFromUnknownCa() const { return _unknownCa; }

private:
    TestCertificates();

    QString _folder;
    QString _caFile;
    ServerIdentity _server;
    ServerIdentity _otherName;
    ServerIdentity _unknownCa;
};

} // namespace fakecloud
