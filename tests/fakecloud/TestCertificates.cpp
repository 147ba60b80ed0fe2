/*
 * Creates this run's certificates with the openssl command, each step a child process working in
 * one temporary folder: two self-signed CAs first, then server keys and certificates signed by one
 * of them. runOpenssl and writeFile throw on any failure, so a missing or failing openssl surfaces
 * as an exception from the first call of instance.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace fakecloud {

namespace {

void runOpenssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Merging the channels lets the error message carry openssl's diagnostics, which it writes to
    // standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("openssl", arguments);
    // A run still going after 30 s, a crash, or a non-zero exit code all count as failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + " failed: " +
                                 process.readAll().toStdString());
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Each request makes a fresh P-256 key, written unencrypted (-nodes).
const QStringList kEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// A self-signed CA "<name>.pem" with its key "<name>.key".
void makeAuthority(const QString& folder, const QString& name)
{
    runOpenssl(folder, QStringList{"req", "-x509"} + kEcKey +
                           QStringList{"-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj",
                                       "/CN=Lumarix test CA " + name, "-addext",
                                       "basicConstraints=critical,CA:TRUE", "-addext",
                                       "keyUsage=critical,keyCertSign,cRLSign"});
}

// A server certificate "<name>.pem" for the subject alternative names, signed by the CA `authority`.
ServerIdentity makeServer(const QString& folder, const QString& name, const QString& authority, const QString& names)
{
    runOpenssl(folder, QStringList{"req"} + kEcKey +
                           QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name});
    writeFile(folder + "/" + name + ".ext", "subjectAltName=" + names.toUtf8() +
                                                "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // -CAcreateserial makes a serial file beside the CA when none exists, so the two servers
    // signed by "ca" share one.
    runOpenssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
                        "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"});
    return {folder + "/" + name + ".pem", folder + "/" + name + ".key"};
}

} // namespace

const TestCertificates& TestCertificates::instance()
{
    // Built on the first call; if the constructor throws, the next call tries again, as C++ does
    // for a static whose initialisation exited by an exception.
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates()
{
    // Static so the folder, and the files the stored paths name, outlive the constructor; the
    // QTemporaryDir removes it when it is destroyed at process exit.
    static QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for the test certificates");
    _folder = folder.path();
    // Both CAs come first because each makeServer call signs with a CA key file that must already
    // be in the folder.
    makeAuthority(_folder, "ca");
    makeAuthority(_folder, "unknown-ca");
    _caFile = _folder + "/ca.pem";
    const QString loopbackNames = "DNS:localhost,IP:127.0.0.1";
    _server = makeServer(_folder, "server", "ca", loopbackNames);
    _otherName = makeServer(_folder, "other-name", "ca", "DNS:other.invalid");
    _unknownCa = makeServer(_folder, "untrusted", "unknown-ca", loopbackNames);
}

} // namespace fakecloud
