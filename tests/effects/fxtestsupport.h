#ifndef FXTESTSUPPORT_H
#define FXTESTSUPPORT_H

// Helpers of the effects tests: distinct effect records and an open link to a
// silent loopback peer (the page offers presets and files only while a link is open).

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "alldata.h"
#include "testtime.h"
#include "communicationexecute.h"

namespace fxtest {

// The forms' transparent colours ("rgb(r, g, b,0)") make the style parser warn; keep the log readable.
inline void quietStyleWarnings()
{
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && message.startsWith(QLatin1String("QCssParser::parseColorValue")))
                return;
            previous(type, context, message);
        });
}

// Every effect byte of engine k distinct from the defaults and from the other engine.
inline void seedEngine(FxChannelData& fx, int k)
{
    quint8* area = fx.blockType;
    const int size = int(sizeof fx.blockType + sizeof fx.presetNumber + sizeof fx.wahParams + sizeof fx.pitchParams
                         + sizeof fx.modeFxParams + sizeof fx.distortionParams + sizeof fx.reverbDelayParams);
    for (int i = 0; i < size; ++i)
        area[i] = quint8((i * 5 + 3 + k * 11) % 128);
    fx.blockType[3] = quint8(8 + k);     // Delay+Reverb / Stereo Delay+Reverb
    fx.blockType[4] = quint8(3 + 2 * k); // Phaser / Tremolo
    fx.presetNumber = quint8(5 + 20 * k);
    fx.wahParams[0] = 127;
    fx.distortionParams[0] = 0;
    fx.pitchParams[0] = 5;               // any non-zero byte is on
    fx.wahParams[4] = quint8(k);
    fx.distortionParams[6] = quint8(4 - k);
    fx.pitchParams[1] = quint8(60 + k);
    fx.eqGain[1] = 100 + k;
    fx.eqFreq[2] = 1234 + k;
    fx.eqQ[3] = 25 + k;
    fx.hpfFreq = 85 + k;
    fx.lpfFreq = 15000 + k;
    fx.hpfType = 2 + k;
    fx.lpfType = 4 - k;
    fx.eqSwitch = 0;
    fx.lowShelf = 0;
    fx.assign = 190 + k;
    fx.auxSendLevel[2] = 150 + k;
    fx.auxPan[2] = quint8(40 + k);
    fx.auxPan[3] = quint8(160 + k);
}

// The link open towards a loopback server that never answers.
class OpenLink
{
public:
    OpenLink()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return;
        QMetaObject::invokeMethod(link(), "init", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("127.0.0.1")),
                                  Q_ARG(int, int(server.serverPort())));
        if (!QTest::qWaitFor([] { return link()->isConnect(); }, testtime::ceiling(5000)))
            qWarning("link to the loopback server did not open");
    }
    ~OpenLink() { QMetaObject::invokeMethod(link(), "Close", Qt::BlockingQueuedConnection); }
    OpenLink(const OpenLink&) = delete;
    OpenLink& operator=(const OpenLink&) = delete;
    bool isOpen() const { return link()->isConnect(); }
    static communication::CommunicationExecute* link() { return communication::CommunicationExecute::getInstance(); }

private:
    QTcpServer server;
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v & 0xFF));
    return b;
}

} // namespace fxtest

#endif // FXTESTSUPPORT_H
