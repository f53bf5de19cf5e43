#ifndef PORTSCAN_H
#define PORTSCAN_H

#include <QString>
#include <QStringList>
#include <functional>

// Serial ports that may carry the console (its USB side is a CH340 bridge).
namespace PortScan {

// True for a port whose description names the bridge ("CH340", case-sensitive),
// or, on Linux, whose USB ids are those of the bridge (1A86:7523).
bool isBridgePort(const QString& description, bool hasIds, quint16 vendorId, quint16 productId);

// Names of the candidate ports, in the system's order.
QStringList candidatePorts();

// Replaces the system list, e.g. to offer a pseudo-terminal as a bridge port;
// an empty function restores the system list.
void setLister(std::function<QStringList()> lister);

} // namespace PortScan

#endif // PORTSCAN_H
