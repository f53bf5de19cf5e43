#ifndef DIALOGTEST_H
#define DIALOGTEST_H

// What the dialog tests share: the frames a dialog emits, in order with the
// other signals it emits, and records filled with distinct bytes.

#include "alldata.h"
#include "protocol.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <cstring>

namespace dialogtest {

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Frame layout: 6 start bytes, id, 16-bit length (payload + 1), payload, sum.
inline QByteArray payloadOf(const QByteArray& frame)
{
    if (frame.size() < 10)
        return QByteArray();
    const int length = (quint8(frame.at(7)) << 8 | quint8(frame.at(8))) - 1;
    return frame.mid(9, length);
}

// Records the frames of a dialog's CommunicationWrite; each check must be the
// acknowledgement of its own frame.
class FrameLog : public QObject
{
    Q_OBJECT
public:
    explicit FrameLog(QObject* dialog)
    {
        connect(dialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), this,
                SLOT(write(QByteArray,QByteArray)));
        if (dialog->metaObject()->indexOfSignal("Synchronized_sign(int,int,int)") >= 0)
            connect(dialog, SIGNAL(Synchronized_sign(int,int,int)), this, SLOT(sync(int,int,int)));
    }
    QList<QByteArray> payloads;
    QList<QByteArray> frames;
    QStringList events; // "frame <hex>" and "sync c,ch,sub" in order
    bool checksMatch = true;

private slots:
    void write(QByteArray check, QByteArray frame)
    {
        checksMatch = checksMatch && frame.size() > 6 && check.size() == 4 &&
                      check.left(3) == Wire::ackMarker() && check.at(3) == frame.at(6);
        payloads << payloadOf(frame);
        frames << frame;
        events << QStringLiteral("frame ") + QString::fromLatin1(payloadOf(frame).toHex(' '));
    }
    void sync(int code, int channel, int sub)
    {
        events << QStringLiteral("sync %1,%2,%3").arg(code).arg(channel).arg(sub);
    }
};

template <typename T>
QByteArray image(const T& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof record));
}

// Every byte of the record distinct per seed; no stereo link.
inline void fill(InputChannelData& r, int seed)
{
    auto* b = reinterpret_cast<unsigned char*>(&r);
    for (size_t i = 0; i < sizeof r; ++i)
        b[i] = static_cast<unsigned char>(seed * 31 + i);
    r.linkPartner = AllData::NoPartner;
}

inline void fill(OutputChannelData& r, int seed)
{
    auto* b = reinterpret_cast<unsigned char*>(&r);
    for (size_t i = 0; i < sizeof r; ++i)
        b[i] = static_cast<unsigned char>(seed * 37 + i);
}

inline void fillTables()
{
    for (int c = 0; c < AllData::InputCount; ++c)
        fill(AllData::inputData[c], c + 1);
    for (int o = 0; o < AllData::OutputCount; ++o)
        fill(AllData::outputData[o], o + 20);
}

// Values that differ per channel, each inside its field's range.
inline void fillTablesInRange()
{
    for (int c = 0; c < AllData::InputCount; ++c) {
        InputChannelData& r = AllData::inputData[c];
        r.fader = 10 + c;
        r.gain = c;
        r.pan = 50 + c;
        r.hpfFreq = 40 + c;
        r.eqFreq[1] = 300 + c;
        r.eqQ[2] = 20 + c;
        r.compRatio = 3 * c;
        r.auxSendLevel[2] = 200 + c;
        r.auxPan[3] = 150 + c;
        r.delay = c;
    }
    for (int o = 0; o < AllData::OutputCount; ++o) {
        OutputChannelData& r = AllData::outputData[o];
        r.fader = 100 + o;
        r.eqQ[11] = 20 + o;
        r.eqFreq[11] = 12000 + o;
        r.delayR = o;
    }
}

} // namespace dialogtest

#endif // DIALOGTEST_H
