// --static: the built client on the API's origin, without shadowing any API path.
#include <fstream>

#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Serves a tiny client folder from the same origin as the API and checks which side answers each
// path. The fixture writes one page and one script into a temporary folder and points the server's
// static_dir at it. The tests then ask for client pages, API paths and files beyond the folder.
class StaticClientTest : public ApiTest {
  protected:
    void adjust(Options& options) override {
        m_client_dir = std::make_unique<TempDir>();
        // An ofstream does not create missing folders, so assets must exist before app.js is
        // written.
        std::filesystem::create_directories(m_client_dir->path() / "assets");
        std::ofstream(m_client_dir->path() / "index.html")
            << "<!doctype html><title>client</title>";
        std::ofstream(m_client_dir->path() / "assets" / "app.js") << "console.log(1)";
        options.static_dir = m_client_dir->path();
    }
    std::unique_ptr<TempDir> m_client_dir;
};

TEST_F(StaticClientTest, PagePathsAnswerIndexHtml) {
    // Paths without a matching file get index.html with status 200, including the missing script,
    // so a deep link such as /patients/abc opens the client.
    for (const std::string path : {"/", "/login", "/reception", "/patients/abc", "/opd",
                                   "/admin/system/users", "/assets/missing.js"}) {
        const auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_NE(res->body.find("<title>client</title>"), std::string::npos) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << path;
    }
    const auto script = client().Get("/assets/app.js");
    EXPECT_EQ(script->body, "console.log(1)");
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
}

TEST_F(StaticClientTest, ApiPathsNeverFallBack) {
    // Unknown paths under an API prefix must give a JSON 404 instead of the page, and so must the
    // bare prefixes /api and /auth without a trailing slash.
    for (const std::string path :
         {"/auth/nothing", "/api/v1/nothing", "/registration/nothing", "/opd/nothing",
          "/zirirave/nothing", "/realtime/nothing", "/api", "/auth"}) {
        const auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_TRUE(body_of(res).contains("error")) << path << ": " << res->body;
    }
    EXPECT_EQ(body_of(client().Get("/health"))["status"], "ok");
}

TEST_F(StaticClientTest, NoFileOutsideTheClientFolder) {
    // Lies directly beside the client folder, exactly where "/../secret.txt" would lead if the
    // dots were followed; %2e%2e is the same pair of dots in encoded form.
    std::ofstream(m_client_dir->path().parent_path() / "secret.txt") << "secret";
    for (const std::string path :
         {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt"}) {
        const auto res = client().Get(path);
        if (!res) {
            continue;  // refused outright is fine too
        }
        // Checks the body and not the status, since answering with the client's page is acceptable
        // here.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace velkor::testing
