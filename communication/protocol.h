#ifndef PROTOCOL_H
#define PROTOCOL_H

// Wire frames exchanged with the console, and the vocabulary of their first
// payload byte.
//
// Frame: C5 67 35 31 31 30 | id | length (16-bit BE, payload + 1) | payload | sum
// Acknowledgement: 65 82 48 | id

#include <QByteArray>
#include <QtGlobal>

namespace Wire {

constexpr int MarkerSize = 6;
constexpr int IdOffset = 6;
constexpr int LengthOffset = 7;
constexpr int HeaderSize = 9;    // marker, id, length
constexpr int PayloadOffset = 9;
constexpr int MinFrameSize = 10; // empty payload: length 1, checksum 0
constexpr int AckSize = 4;
constexpr int AckMarkerSize = 3;
constexpr int MaxFrameId = 250;
// Largest length field the receiver accepts; real frames stay below 2 KB.
constexpr int MaxLength = 4096;

constexpr quint8 FrameMarker[MarkerSize] = {0xC5, 0x67, 0x35, 0x31, 0x31, 0x30};
constexpr quint8 AckMarker[AckMarkerSize] = {0x65, 0x82, 0x48};

inline QByteArray frameMarker()
{
    return QByteArray(reinterpret_cast<const char*>(FrameMarker), MarkerSize);
}

inline QByteArray ackMarker()
{
    return QByteArray(reinterpret_cast<const char*>(AckMarker), AckMarkerSize);
}

// Low 8 bits of the sum of the bytes.
inline quint8 checksum(const char* bytes, int n)
{
    quint8 sum = 0;
    for (int i = 0; i < n; ++i)
        sum = quint8(sum + quint8(bytes[i]));
    return sum;
}

inline quint8 checksum(const QByteArray& payload)
{
    return checksum(payload.constData(), payload.size());
}

// A complete frame around the payload.
inline QByteArray frame(quint8 id, const QByteArray& payload)
{
    const int length = payload.size() + 1;
    QByteArray f = frameMarker();
    f.reserve(HeaderSize + length);
    f.append(char(id));
    f.append(char((length >> 8) & 0xFF));
    f.append(char(length & 0xFF));
    f.append(payload);
    f.append(char(checksum(payload)));
    return f;
}

inline QByteArray ack(int id)
{
    QByteArray a = ackMarker();
    a.append(char(id & 0xFF));
    return a;
}

} // namespace Wire

// First payload byte of a frame.
enum class DeviceCommand : quint8 {
    Fader = 0x01,
    Mute = 0x02,
    Pfl = 0x03,
    HpfFreq = 0x04,
    LpfFreq = 0x05,
    HpfType = 0x06,
    LpfType = 0x07,
    EqSwitch = 0x08,
    EqBand = 0x09,
    CompSwitch = 0x0A,
    Compressor = 0x0B,
    GateSwitch = 0x0C,
    Gate = 0x0D,
    Delay = 0x0E,
    EqShelf = 0x0F,
    Pan = 0x10,
    FxSend = 0x11,
    BusAssign = 0x12,
    Param19 = 0x13,
    AuxSendLevel = 0x14,
    AuxSendTap = 0x15,
    Phantom = 0x16,
    Feedback = 0x17,
    Phase = 0x18,
    Gain = 0x19,
    FxBlockSwitch = 0x1D,
    FxBlockType = 0x1E,
    FxPreset = 0x1F,
    FxBlockParam = 0x20,
    FxPresetStore = 0x21,
    FootSwitch = 0x22,
    FbSend = 0x27,
    FbBandSwitch = 0x28,
    DcaMember = 0x2A,
    AuxPan = 0x2B,
    Pad = 0x3A,
    LinkRequest = 0xF0,
    LinkStatus = 0xF1,
    DataBlock = 0xF2,
    UserMode = 0xF3,
    StatusPoll = 0xF5,
    CopyResult = 0xF6,
    Identify = 0xF7,
    RtaState = 0xF9,
    Heartbeat = 0xFA,
    StereoLink = 0xFB,
    LinkMode = 0xFC,
    EqReset = 0xFD,
    Mp3 = 0xFE,
    Ping = 0xFF
};

// Byte 1 of a DeviceCommand::DataBlock payload.
enum class DataBlockId : quint8 {
    End = 0x00,
    Levels = 0x01,
    Eq = 0x09,
    FxSend = 0x11,
    AuxSendLevel = 0x14,
    Fx = 0xA0,
    Status = 0xF5
};

constexpr quint8 commandByte(DeviceCommand c) { return static_cast<quint8>(c); }
constexpr quint8 blockByte(DataBlockId b) { return static_cast<quint8>(b); }

// Comparisons with a received byte (quint8, char promoted, or int).
constexpr bool operator==(int v, DeviceCommand c) { return v == int(commandByte(c)); }
constexpr bool operator==(DeviceCommand c, int v) { return v == int(commandByte(c)); }
constexpr bool operator!=(int v, DeviceCommand c) { return !(v == c); }
constexpr bool operator!=(DeviceCommand c, int v) { return !(v == c); }
constexpr bool operator==(int v, DataBlockId b) { return v == int(blockByte(b)); }
constexpr bool operator==(DataBlockId b, int v) { return v == int(blockByte(b)); }
constexpr bool operator!=(int v, DataBlockId b) { return !(v == b); }
constexpr bool operator!=(DataBlockId b, int v) { return !(v == b); }

#endif // PROTOCOL_H
