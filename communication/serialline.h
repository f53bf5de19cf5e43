#ifndef SERIALLINE_H
#define SERIALLINE_H

#include <QSerialPort>

namespace communication {

// The console's serial line: 115200 baud, 8 data bits, no parity, 1 stop bit,
// no flow control. Applied after the port is open.
inline void setConsoleLine(QSerialPort* port)
{
    port->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace communication

#endif // SERIALLINE_H
