#pragma once

// An HTTPS server on 127.0.0.1 for the upload's tests, with a certificate authority and a server certificate
// for the address 127.0.0.1 made at run time.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <vector>

namespace upload_test {

// A fresh authority and a server certificate for IP 127.0.0.1 that it signed, with the server's key.
struct UploadTestCertificates
{
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    bool isValid() const { return !authority.isNull() && !server.isNull() && !serverKey.isNull(); }
};
UploadTestCertificates makeUploadTestCertificates(const QString& authorityName);

// Adds the authority to the process's default TLS configuration.
void trustUploadTestAuthority(const QSslCertificate& authority);

struct UploadTestRequest
{
    QByteArray method;
    QByteArray target;
    // Header names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

// Answers every complete request with the status and body set, and records it.
class UploadTestServer : public QTcpServer
{
public:
    explicit UploadTestServer(const UploadTestCertificates& certificates);

    // Listens on 127.0.0.1 at a free port.
    bool start();
    // "https://127.0.0.1:<port>/".
    QString baseUrl() const;
    void setReply(int status, const QByteArray& body);

    std::vector<UploadTestRequest> requests;
    // Connections whose TLS handshake failed or that closed before a request was complete.
    int failedConnections = 0;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    UploadTestCertificates m_certificates;
    int m_status = 200;
    QByteArray m_body;
};

// The multipart body's parts: each part's header lines and its bytes.
struct UploadTestPart
{
    QList<QByteArray> headerLines;
    QByteArray bytes;
};
std::vector<UploadTestPart> uploadTestParts(const QByteArray& body, const QByteArray& boundary);

} // namespace upload_test
