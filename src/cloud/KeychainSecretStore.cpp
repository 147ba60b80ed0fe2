/*
 * Stores, reads and deletes one text secret per account in the desktop keychain through
 * asynchronous QKeychain jobs under one fixed service name. Each job deletes itself once finished,
 * and the read and write callbacks run from the job's finished signal.
 */
#include "KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace cloud {

namespace {

constexpr const char* kServiceName = "Lumarix";

QString qText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

void KeychainSecretStore::readSecret(const std::string& account, ReadDone done)
{
    auto* job = new QKeychain::ReadPasswordJob(kServiceName);
    // The job frees itself after finishing, so no pointer to it is kept here.
    job->setAutoDelete(true);
    job->setKey(qText(account));
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        // Any keychain error reaches the caller only as no value.
        if (read->error() != QKeychain::NoError)
            done(std::nullopt);
        else
            done(read->textData().toStdString());
    });
    job->start();
}

void KeychainSecretStore::writeSecret(const std::string& account, const std::string& secret, WriteDone done)
{
    auto* job = new QKeychain::WritePasswordJob(kServiceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a plain-text file instead of the keyring
    job->setKey(qText(account));
    job->setTextData(qText(secret));
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        done(finished->error() == QKeychain::NoError);
    });
    job->start();
}

void KeychainSecretStore::removeSecret(const std::string& account)
{
    auto* job = new QKeychain::DeletePasswordJob(kServiceName);
    job->setAutoDelete(true);
    job->setKey(qText(account));
    // No callback is given, so a failed removal goes unreported.
    job->start();
}

} // namespace cloud
