#pragma once

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace cloud {

// One part of a multipart form: its "Content-Disposition" and optional "Content-Type" values and its
// content, the bytes or else a device opened for reading that the body takes over (a file).
struct FormPart {
    QByteArray disposition;
    QByteArray contentType;
    QByteArray bytes;
    QIODevice* device = nullptr;
};

// A request body the network stack can read only once, front to back: when a connection breaks after the
// request went out, the stack cannot send it again by itself (the request fails instead), so one request
// of the program reaches the service at most once. It holds bytes and devices, read in turn.
class RequestBody : public QIODevice {
public:
    explicit RequestBody(const QByteArray& bytes);
    // A "multipart/form-data" body of the parts, delimited by `boundary`.
    RequestBody(const std::vector<FormPart>& parts, const QByteArray& boundary);

    bool isSequential() const override { return false; }
    qint64 size() const override { return _size; }
    // Going back is refused.
    bool seek(qint64 position) override;
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Piece {
        QByteArray bytes;
        QIODevice* device = nullptr;
        qint64 size = 0;
    };
    void addBytes(const QByteArray& bytes);

    std::vector<Piece> _pieces;
    std::size_t _current = 0;
    qint64 _offset = 0;  // read of the current piece
    qint64 _size = 0;
};

// A boundary no part's content is likely to hold.
QByteArray newFormBoundary();

} // namespace cloud
