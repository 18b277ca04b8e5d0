// web.cpp — web fetch and identity: GetURL with the framework's token escaping,
// MyName and OpenBrowser.
//
// Leans on: the platform's net section (URLData, SystemUsername,
// OpenBrowserSys), which owns the sockets, the reply scan and the opener.
#include "TavikCore.h"
#include "recording.h"

namespace {

// Characters that would upset a request path or the endpoint's script, each
// sent as a five-character token the endpoint decodes. N and O are unused.
struct WebToken {
  char c;
  const char* token;
};
const WebToken kWebTokens[] = {
    {'&', "*!A!*"}, {'\\', "*!B!*"}, {'\'', "*!C!*"}, {'`', "*!D!*"}, {'"', "*!E!*"},
    {'/', "*!F!*"}, {'>', "*!G!*"},  {'#', "*!H!*"},  {'^', "*!I!*"}, {'{', "*!J!*"},
    {'}', "*!K!*"}, {'<', "*!L!*"},  {'|', "*!M!*"},  {'%', "*!P!*"}, {'?', "*!Q!*"},
    {'+', "*!R!*"}, {'$', "*!S!*"},  {',', "*!T!*"},  {' ', "*!U!*"},
};

}  // namespace

std::string TavikCore::WebEscape(const std::string& data) {
  std::string out;
  out.reserve(data.size());
  for (char ch : data) {
    unsigned char b = (unsigned char)ch;
    const char* token = nullptr;
    for (const WebToken& t : kWebTokens)
      if (t.c == ch) token = t.token;
    if (token)
      out += token;
    else if (b >= 32 && b <= 127)
      out += ch;
    // Control characters and bytes above 127 are left out.
  }
  return out;
}

// What these three get from the world is kept on the tape whole; a replay
// fetches nothing, asks no one's name and opens no browser.
std::string TavikCore::GetURL(std::string host, std::string path, std::string data) {
  if (TapeReplaying()) return ASys.URLGrabbed = TapeText("");
  std::string request = path + WebEscape(data);
  {
    TapeQuiet quiet;  // the fetch's deadline reads the clock
    ASys.URLData(host.c_str(), request.c_str());
  }
  return TapeText(ASys.URLGrabbed);
}

std::string TavikCore::MyName() {
  if (TapeReplaying()) return TapeText("");
  return TapeText(ASys.SystemUsername());
}

int TavikCore::OpenBrowser(std::string address) {
  if (TapeReplaying()) return TapeInt(0);
  return TapeInt(ASys.OpenBrowserSys(address.c_str()));
}
