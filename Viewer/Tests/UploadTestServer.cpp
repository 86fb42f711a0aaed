/*
 * Makes a short-lived authority and server certificate with OpenSSL, hands them to Qt as PEM text,
 * and answers HTTPS requests on the loopback address with a preset reply. Bytes of a connection
 * collect until they parse as one whole request, which is recorded, answered and followed by a
 * close. A client that relies on the default TLS configuration needs the authority added there
 * before it connects. A recorded multipart body can then be split into its parts.
 */
#include "UploadTestServer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace upload_test {

namespace {

// Lets the early returns below release the OpenSSL objects without cleanup code.
struct UploadTestX509Free
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct UploadTestKeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using UploadTestX509 = std::unique_ptr<X509, UploadTestX509Free>;
using UploadTestKey = std::unique_ptr<EVP_PKEY, UploadTestKeyFree>;

// Builds the extension from OpenSSL's configuration text. The context supplies both certificates,
// because "hash" reads the subject's key and "keyid" the issuer's extensions.
bool uploadTestAddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added; -1
    // appends it.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for the key, named commonName, signed by the issuer's key (itself when issuer is null).
UploadTestX509 uploadTestCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey, bool authority)
{
    UploadTestX509 certificate(X509_new());
    if (!certificate) return nullptr;
    X509* raw = certificate.get();
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(raw, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(raw), serial);
    // Valid from an hour ago to a day ahead, so a small clock difference does not make it "not yet
    // valid".
    X509_gmtime_adj(X509_getm_notBefore(raw), -3600);
    X509_gmtime_adj(X509_getm_notAfter(raw), 24 * 3600);
    X509_set_pubkey(raw, key);
    X509_NAME* name = X509_get_subject_name(raw);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate takes its issuer name from its own subject, so the subject must be
    // filled in before this.
    X509* signer = issuer ? issuer : raw;
    X509_set_issuer_name(raw, X509_get_subject_name(signer));
    // Hashes the public key, which must already be set. In the authority, this identifier is what
    // "keyid:always" later copies into the server certificate.
    bool ok = uploadTestAddExtension(raw, signer, NID_subject_key_identifier, "hash");
    if (authority)
    {
        ok = ok && uploadTestAddExtension(raw, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             uploadTestAddExtension(raw, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    else
    {
        ok = ok && uploadTestAddExtension(raw, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             uploadTestAddExtension(raw, signer, NID_authority_key_identifier, "keyid:always") &&
             uploadTestAddExtension(raw, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             uploadTestAddExtension(raw, signer, NID_ext_key_usage, "serverAuth") &&
             uploadTestAddExtension(raw, signer, NID_subject_alt_name, "IP:127.0.0.1");
    }
    // Signing comes last because the signature covers the fields and extensions above. X509_sign
    // returns the signature's size, or 0 on failure.
    if (!ok || X509_sign(raw, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
    return certificate;
}

// The PEM text that the writer puts into a memory BIO; empty when it fails.
template <class Write>
QByteArray uploadTestPem(Write write)
{
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (bio && write(bio) == 1)
    {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // The data pointer refers to the BIO's own memory, so the bytes are copied before
        // BIO_free.
        pem = QByteArray(data, static_cast<int>(size));
    }
    BIO_free(bio);
    return pem;
}

QByteArray uploadTestCertificatePem(X509* certificate)
{
    return uploadTestPem([certificate](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
}

QByteArray uploadTestKeyPem(EVP_PKEY* key)
{
    // No cipher and no passphrase: the key is written unencrypted, so QSslKey can load it without
    // a password.
    return uploadTestPem([key](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

// The state of one connection: the bytes read so far.
struct UploadTestConnection
{
    QByteArray received;
    // Stops a second reply, and tells the disconnect handler whether the connection counts as
    // failed.
    bool answered = false;
};

// A complete request at the front of the bytes, or false while more is to come.
bool uploadTestParseRequest(const QByteArray& received, UploadTestRequest* request)
{
    // Parsing restarts from the first byte on each call. When the body is still short, the result
    // is false although method, target and headers are already filled in.
    const int headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0) return false;
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request->method = requestLine.value(0);
    request->target = requestLine.value(1);
    request->headers.clear();
    for (int index = 1; index < lines.size(); ++index)
    {
        const int colon = lines[index].indexOf(':');
        if (colon > 0) request->headers.append({lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed()});
    }
    // A missing or non-numeric length becomes 0, so the request ends with its headers.
    const int length = request->header("content-length").toInt();
    // The 4 is the blank line's "\r\n\r\n": with headerEnd 100 and length 20, 124 bytes are
    // needed.
    if (received.size() < headerEnd + 4 + length) return false;
    request->body = received.mid(headerEnd + 4, length);
    return true;
}

} // namespace

UploadTestCertificates makeUploadTestCertificates(const QString& authorityName)
{
    UploadTestCertificates result;
    UploadTestKey authorityKey(EVP_EC_gen("P-256"));
    UploadTestKey serverKey(EVP_EC_gen("P-256"));
    // Any failure up to the signing returns null certificates, which isValid() reports.
    if (!authorityKey || !serverKey) return result;
    const QByteArray name = authorityName.toUtf8();
    UploadTestX509 authority = uploadTestCertificate(authorityKey.get(), name.constData(), 1, nullptr, nullptr, true);
    if (!authority) return result;
    UploadTestX509 server = uploadTestCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get(), false);
    if (!server) return result;
    result.authority = QSslCertificate(uploadTestCertificatePem(authority.get()), QSsl::Pem);
    result.server = QSslCertificate(uploadTestCertificatePem(server.get()), QSsl::Pem);
    result.serverKey = QSslKey(uploadTestKeyPem(serverKey.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    return result;
}

void trustUploadTestAuthority(const QSslCertificate& authority)
{
    // The default is fetched as a copy, so it has to be set again to take effect; sockets created
    // earlier keep their own configuration.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QByteArray UploadTestRequest::header(const QByteArray& name) const
{
    for (const auto& entry : headers)
    {
        // The comparison is exact, so the name must be given in lower case. The first of duplicate
        // headers wins, and an absent one gives an empty array.
        if (entry.first == name) return entry.second;
    }
    return QByteArray();
}

UploadTestServer::UploadTestServer(const UploadTestCertificates& certificates)
    : m_certificates(certificates)
{
}

bool UploadTestServer::start() { return listen(QHostAddress(QHostAddress::LocalHost), 0); }

// The port is known once start() has succeeded; before that serverPort() is 0.
QString UploadTestServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1/").arg(serverPort()); }

// The values are read when a request completes, so a change also affects connections already open.
void UploadTestServer::setReply(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

void UploadTestServer::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor))
    {
        delete socket;
        ++failedConnections;
        return;
    }
    socket->setLocalCertificate(m_certificates.server);
    socket->setPrivateKey(m_certificates.serverKey);
    // Both handlers share this state, which lives until they are dropped with the socket.
    auto connection = std::make_shared<UploadTestConnection>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, connection] {
        connection->received += socket->readAll();
        UploadTestRequest request;
        if (connection->answered || !uploadTestParseRequest(connection->received, &request)) return;
        connection->answered = true;
        requests.push_back(request);
        const QByteArray reason = m_status == 200 ? "OK" : "Bad Request";
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + reason +
                      "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                      "\r\n\r\n" + m_body);
        // Closes after the pending reply has been written.
        socket->disconnectFromHost();
    });
    connect(socket, &QSslSocket::disconnected, this, [this, socket, connection] {
        if (!connection->answered) ++failedConnections;
        // Deletion is deferred because the socket is still emitting this signal.
        socket->deleteLater();
    });
    socket->startServerEncryption();
}

std::vector<UploadTestPart> uploadTestParts(const QByteArray& body, const QByteArray& boundary)
{
    std::vector<UploadTestPart> parts;
    const QByteArray delimiter = "--" + boundary;
    int position = body.indexOf(delimiter);
    while (position >= 0)
    {
        position += delimiter.size();
        if (body.mid(position, 2) == "--") break;
        const int headerStart = position + 2;
        const int headerEnd = body.indexOf("\r\n\r\n", headerStart);
        // The line break before a delimiter belongs to the delimiter, not to the part's bytes.
        const int next = body.indexOf("\r\n" + delimiter, headerEnd);
        if (headerEnd < 0 || next < 0) break;
        UploadTestPart part;
        part.headerLines = body.mid(headerStart, headerEnd - headerStart).split('\n');
        for (QByteArray& line : part.headerLines) line = line.trimmed();
        // For boundary "b" and "--b\r\nA: 1\r\n\r\nxy\r\n--b--", headerEnd is 9 and next is 15, so
        // 2 bytes are taken from 13: "xy".
        part.bytes = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.push_back(part);
        // Steps over the line break onto the dashes, where the loop expects to start; here 17,
        // after which "--" ends it.
        position = next + 2;
    }
    return parts;
}

} // namespace upload_test
