/*
 * Lists the serial ports whose adapter is recognised by its description or, on Linux, also by its
 * USB identifiers. A function installed with setLister replaces the whole scan, and its result is
 * returned unfiltered.
 */
#include "portscan.h"

#include <QSerialPortInfo>

namespace {

std::function<QStringList()>& lister()
{
    // Created on the first call, so it is ready whichever function here runs first.
    static std::function<QStringList()> f;
    return f;
}

} // namespace

namespace PortScan {

bool isBridgePort(const QString& description, bool hasIds, quint16 vendorId, quint16 productId)
{
    if (description.contains(QLatin1String("CH340"), Qt::CaseSensitive))
        return true;
#ifdef Q_OS_LINUX
    // The Linux driver rarely puts the chip's name into the description.
    if (hasIds && vendorId == 0x1A86 && productId == 0x7523)
        return true;
#else
    Q_UNUSED(hasIds)
    Q_UNUSED(vendorId)
    Q_UNUSED(productId)
#endif
    return false;
}

QStringList candidatePorts()
{
    if (lister())
        return lister()();
    QStringList names;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        // Both identifiers must be present, since a missing one reads as 0.
        const bool hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        if (isBridgePort(info.description(), hasIds, info.vendorIdentifier(), info.productIdentifier()))
            names.append(info.portName());
    }
    return names;
}

void setLister(std::function<QStringList()> f)
{
    // An empty function brings back the real scan.
    lister() = std::move(f);
}

} // namespace PortScan
