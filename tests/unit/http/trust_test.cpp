// Certificates the user chose to trust, against local TLS servers with certificates made
// for the run: a refused certificate is described (subject, SHA-256 as openssl gives it),
// pinning it lets exactly that certificate through for exactly that host and port, an
// extra CA file vouches for what its authority signed, and a client certificate is shown
// to a server that asks for one. Without any of it, sends are checked as always.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/http/trust.h"
#include "loopback_server.h"
#include "send_fixture.h"
#include "test_app.h"
#include "tls_fixture.h"

namespace tarnwick::http::testing {
namespace {

namespace fs = std::filesystem;

struct Sent {
  Result<HttpResponse> response = error("");
  SendReport report;
};

Sent send_with(const std::string& origin, const TrustSettings* trust) {
  Sent sent;
  SendOptions options;
  options.trust = trust;
  sent.response = send_request(request("GET", origin), options, &sent.report);
  return sent;
}

std::string problem_of(const Sent& sent) {
  if (!sent.report.cause) return "(no cause)";
  return std::string(failure_kind_name(sent.report.cause->kind)) + "/" + sent.report.cause->problem;
}

class TrustTest : public SendTest {};

TEST_F(TrustTest, RefusedCertificateIsDescribedAndPinningLetsOnlyItThrough) {
  SelfSignedCertificate mine("pinned"), other("other");
  ASSERT_TRUE(mine.made() && other.made());
  TlsServer server(mine.certificate(), mine.key());
  TlsServer impostor(other.certificate(), other.key());
  ASSERT_TRUE(server.valid() && impostor.valid());

  Sent refused = send_with(server.origin(), nullptr);
  ASSERT_FALSE(refused.response.ok());
  EXPECT_EQ(refused.response.error(), "HTTP request failed: error sending request for url (" + server.origin() + "/)");
  EXPECT_EQ(problem_of(refused), "certificate/self-signed");
  ASSERT_TRUE(refused.report.cause->certificate.has_value());
  const CertificateDetails& shown = *refused.report.cause->certificate;
  EXPECT_EQ(shown.sha256, openssl_fingerprint(mine.certificate()));
  EXPECT_NE(shown.subject.find("127.0.0.1"), std::string::npos) << shown.subject;
  EXPECT_EQ(shown.host, "127.0.0.1");
  EXPECT_EQ(shown.port, server.port());
  EXPECT_FALSE(shown.not_after.empty());

  TrustSettings trust;
  trust.certificates.push_back(shown);
  Sent trusted = send_with(server.origin(), &trust);
  ASSERT_TRUE(trusted.response.ok()) << trusted.response.error();
  EXPECT_EQ(trusted.response->body, "tls");

  // The pin is for that host and port only, and for that certificate only.
  EXPECT_EQ(problem_of(send_with(impostor.origin(), &trust)), "certificate/self-signed");
  trust.certificates.front().port = static_cast<std::uint16_t>(impostor.port());
  EXPECT_FALSE(send_with(impostor.origin(), &trust).response.ok());
  EXPECT_FALSE(send_with("https://localhost:" + std::to_string(server.port()), &trust).response.ok());
}

TEST_F(TrustTest, CaFileVouchesForWhatItsAuthoritySigned) {
  TestAuthority authority;
  ASSERT_TRUE(authority.made());
  auto right = authority.issue("right-host", "IP:127.0.0.1");
  auto wrong = authority.issue("wrong-host", "DNS:elsewhere.test");
  ASSERT_TRUE(right.made && wrong.made);
  TlsServer server(right.certificate, right.key);
  TlsServer misnamed(wrong.certificate, wrong.key);

  EXPECT_EQ(problem_of(send_with(server.origin(), nullptr)), "certificate/unknown-issuer");
  TrustSettings trust;
  trust.ca_file = authority.certificate();
  Sent vouched = send_with(server.origin(), &trust);
  ASSERT_TRUE(vouched.response.ok()) << vouched.response.error();
  // The authority does not make a certificate good for another name.
  EXPECT_EQ(problem_of(send_with(misnamed.origin(), &trust)), "certificate/wrong-host");
  // A CA file that has gone is said plainly.
  trust.ca_file = "/nonexistent/ca.pem";
  EXPECT_EQ(send_with(server.origin(), &trust).response.error(),
            "Could not read your CA file /nonexistent/ca.pem: it does not exist");
}

TEST_F(TrustTest, ClientCertificateIsShownToAServerThatAsksForOne) {
  TestAuthority authority;
  ASSERT_TRUE(authority.made());
  auto server_certificate = authority.issue("mtls-server", "IP:127.0.0.1");
  auto client = authority.issue("mtls-client", "", /*client=*/true);
  ASSERT_TRUE(server_certificate.made && client.made);
  TlsServer server(server_certificate.certificate, server_certificate.key, authority.certificate().c_str());

  TrustSettings trust;
  trust.ca_file = authority.certificate();
  EXPECT_FALSE(send_with(server.origin(), &trust).response.ok());
  trust.clients.push_back({"127.0.0.1", static_cast<std::uint16_t>(server.port()), client.certificate, client.key});
  Sent mutual = send_with(server.origin(), &trust);
  ASSERT_TRUE(mutual.response.ok()) << mutual.response.error();
  EXPECT_EQ(mutual.response->body, "tls");
}

TEST_F(TrustTest, PageTrustsWhatTheHostSawAndTheFileIsTheUsersOwn) {
  SelfSignedCertificate mine("page-trust");
  ASSERT_TRUE(mine.made());
  TlsServer server(mine.certificate(), mine.key());
  fs::path config = mine.folder() / "config";
  TestApp app(config);
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  auto call = [&dispatcher](const std::string& command, const std::string& args) {
    auto parsed = json::parse(args);
    std::promise<Answer> answered;
    auto answer = answered.get_future();
    EXPECT_TRUE(dispatcher.dispatch(command, std::move(parsed).value(),
                                    [&answered](Answer a) { answered.set_value(std::move(a)); }));
    return answer.get();
  };
  const std::string port = std::to_string(server.port());
  // As the page sends: with an id, so that the host keeps what the failure showed.
  const std::string send =
      R"({"sendId":"t-1","method":"GET","domain":")" + server.origin() + R"(","endpoint":"","body":"","headers":[]})";
  const std::string fingerprint = openssl_fingerprint(mine.certificate());

  // A fingerprint the host was never shown is not trusted on the page's word.
  EXPECT_FALSE(call("trust_certificate", R"({"host":"127.0.0.1","port":)" + port + R"(,"sha256":"AA:BB"})").ok());
  EXPECT_FALSE(call("send_request", send).ok());
  Answer trusted = call("trust_certificate", R"({"host":"127.0.0.1","port":)" + port + R"(,"sha256":")" + fingerprint + R"("})");
  ASSERT_TRUE(trusted.ok()) << trusted.error();
  EXPECT_NE(trusted->find(fingerprint), std::string::npos);
  EXPECT_EQ(trusted->find("BEGIN CERTIFICATE"), std::string::npos);  // the page is given no PEM

  fs::path file = config / kTrustFileName;
  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Answer answered = call("send_request", send);
  ASSERT_TRUE(answered.ok()) << answered.error();
  EXPECT_NE(answered->find(R"("body":"tls")"), std::string::npos);

  Answer removed =
      call("remove_trusted_certificate", R"({"host":"127.0.0.1","port":)" + port + R"(,"sha256":")" + fingerprint + R"("})");
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_EQ(*removed, R"({"certificates":[],"caFile":"","clientCertificates":[]})");
  EXPECT_FALSE(call("send_request", send).ok());

  EXPECT_EQ(call("set_ca_file", R"({"path":"relative.pem"})").error(), "Give the CA file as an absolute path.");
  EXPECT_NE(call("set_ca_file", R"({"path":")" + file.string() + R"("})").error().find("holds no PEM text"),
            std::string::npos);
}

}  // namespace
}  // namespace tarnwick::http::testing
