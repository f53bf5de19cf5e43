#ifndef FRAMESPY_H
#define FRAMESPY_H

// Records what an editor emits on CommunicationWrite: the payload of every frame,
// with a check that each acknowledgement belongs to its frame.

#include "alldata.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class FrameSpy : public QObject
{
    Q_OBJECT
public:
    explicit FrameSpy(QObject* sender)
    {
        connect(sender, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), this, SLOT(record(QByteArray,QByteArray)));
    }

    // Payload bytes of a frame, or an empty array when it is malformed.
    static QByteArray payloadOf(const QByteArray& frame)
    {
        if (frame.size() < 11 || !frame.startsWith(AllData::frameHeader))
            return QByteArray();
        const int len = (quint8(frame.at(7)) << 8) | quint8(frame.at(8));
        if (len < 1 || frame.size() != 9 + len)
            return QByteArray();
        return frame.mid(9, len - 1);
    }

    static QByteArray bytes(std::initializer_list<int> list)
    {
        QByteArray b;
        for (int v : list)
            b.append(char(quint8(v)));
        return b;
    }

    QList<QByteArray> payloads;
    bool checksMatch = true;

    void clear() { payloads.clear(); checksMatch = true; }
    int count() const { return payloads.size(); }
    QByteArray last() const { return payloads.isEmpty() ? QByteArray() : payloads.last(); }

private slots:
    void record(QByteArray check, QByteArray data)
    {
        payloads.append(payloadOf(data));
        const QByteArray ack = Wire::ackMarker() + data.mid(6, 1);
        if (check != ack)
            checksMatch = false;
    }
};

#endif // FRAMESPY_H
