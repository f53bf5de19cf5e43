#ifndef CONSOLEFRAMING_H
#define CONSOLEFRAMING_H

// Wire framing as the console sees it: frames and acknowledgements from the PC,
// and the console's own frames.

#include <QByteArray>
#include <QDebug>
#include <QtGlobal>

// Diagnostics line prefixed with "[file:line]".
#define EMU_DEBUG qDebug().noquote() << ConsoleFraming::where(__FILE__, __LINE__)

namespace ConsoleFraming {

QString where(const char* file, int line);

const QByteArray& header();    // C5 67 35 31 31 30
const QByteArray& ackMarker(); // 65 82 48

enum {
    HeaderSize = 9,    // marker, id, 16-bit length
    MaxLength = 4096,  // largest length field of any frame (payload + 1)
    MaxFrameId = 250
};

quint8 checksum(const QByteArray& payload);
// A complete frame; with corrupt set the checksum byte is wrong.
QByteArray frame(quint8 id, const QByteArray& payload, bool corrupt = false);
QByteArray ack(quint8 id);
// Largest length field of a frame from the PC: the whole-state upload.
int largestPcLength();

struct Item
{
    enum Kind { Frame, Ack, Bad };
    Kind kind = Bad;
    quint8 id = 0;
    QByteArray payload; // frames only
};

// Strict receive side: a frame counts only with a plausible length and the right
// checksum; anything else is skipped byte by byte until the next marker.
class FrameReader
{
public:
    explicit FrameReader(int maxLength = MaxLength) : limit(maxLength) {}
    void feed(const QByteArray& bytes) { buf.append(bytes); }
    // Takes the next frame, acknowledgement or rejected frame; false when more
    // bytes are needed.
    bool next(Item* item);
    int buffered() const { return buf.size(); }
    void clear() { buf.clear(); }
    // Gives up the frame being waited for: its first byte goes, the rest is
    // read again.
    void dropStalled()
    {
        if (!buf.isEmpty())
            buf.remove(0, 1);
    }

private:
    QByteArray buf;
    int limit;
};

} // namespace ConsoleFraming

#endif // CONSOLEFRAMING_H
