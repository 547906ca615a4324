#pragma once
// Loopback helpers shared by the tests.
#include <QHostAddress>
#include <QTcpServer>

namespace etb::test {

// A loopback port that nothing listens on (taken from the system, then released), for a
// refused connection that does not depend on what the machine runs on a fixed port.
inline quint16 closedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

} // namespace etb::test
