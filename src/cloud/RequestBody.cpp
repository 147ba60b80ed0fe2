/*
 * Builds a read-only body out of pieces, each either bytes held in memory or a device, and serves
 * reads by walking those pieces in order, using `_current` as the index of the piece being read
 * and `_offset` as the position inside it. The multipart constructor surrounds each part with
 * boundary and header lines and takes over the part's device. A seek succeeds only to the current
 * position, so the body can be read forward once.
 */
#include "RequestBody.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace cloud {

RequestBody::RequestBody(const QByteArray& bytes)
{
    addBytes(bytes);
    // Opened only after every piece is added, so `size()` already holds the whole length.
    open(QIODevice::ReadOnly);
}

RequestBody::RequestBody(const std::vector<FormPart>& parts, const QByteArray& boundary)
{
    for (const FormPart& part : parts) {
        QByteArray head = "--" + boundary + "\r\nContent-Disposition: " + part.disposition + "\r\n";
        if (!part.contentType.isEmpty())
            head += "Content-Type: " + part.contentType + "\r\n";
        addBytes(head + "\r\n");
        if (part.device) {
            // As its QObject parent, the body deletes the device when the body itself is deleted.
            part.device->setParent(this);
            // Only the bytes left after the device's current position count: a 1000-byte file
            // already read up to byte 200 adds 800.
            const qint64 size = part.device->size() - part.device->pos();
            _pieces.push_back({{}, part.device, size});
            _size += size;
        } else {
            addBytes(part.bytes);
        }
        addBytes("\r\n");
    }
    addBytes("--" + boundary + "--\r\n");
    open(QIODevice::ReadOnly);
}

void RequestBody::addBytes(const QByteArray& bytes)
{
    _pieces.push_back({bytes, nullptr, bytes.size()});
    _size += bytes.size();
}

bool RequestBody::seek(qint64 position)
{
    if (position != pos())
        return false;
    return QIODevice::seek(position);
}

// The stack rewinds a body only to send it again.
bool RequestBody::reset() { return false; }

qint64 RequestBody::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && _current < _pieces.size()) {
        Piece& piece = _pieces[_current];
        const qint64 wanted = std::min(maxSize - done, piece.size - _offset);
        qint64 got = 0;
        if (piece.device)
            got = wanted > 0 ? piece.device->read(data + done, wanted) : 0;
        else if (wanted > 0)
            std::memcpy(data + done, piece.bytes.constData() + _offset, std::size_t(got = wanted));
        // A failed read returns the bytes already copied in this call, or -1 when none were.
        if (got < 0)
            return done > 0 ? done : -1;
        done += got;
        _offset += got;
        // A device that returns fewer bytes than asked ends its piece, and reading goes on with
        // the next piece.
        if (_offset >= piece.size || (piece.device && got < wanted)) {
            ++_current;
            _offset = 0;
        }
    }
    return done;
}

QByteArray newFormBoundary()
{
    // Two random 64-bit values in hex follow "boundary_", so the boundary has up to 32 hex digits.
    return "boundary_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

} // namespace cloud
