// A scripted child for the runner's tests. Each argument is one step:
//   out:TEXT   write TEXT and a line end in one write ("\n" in TEXT is a line end)
//   raw:BYTES  write BYTES without a line end
//   err:TEXT   write TEXT and a line end to standard error
//   fill:N     write N bytes "x" without a line end
//   sleep:MS   wait
//   exit:CODE  end with that exit code
//   args:FILE  write every argument, one per line, to FILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void writeAll(const std::string& bytes, int fd = STDOUT_FILENO)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            std::exit(90);
        done += static_cast<size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : step.substr(colon + 1);
        if (verb == "out") {
            writeAll(unescape(value) + "\n");
        } else if (verb == "raw") {
            writeAll(unescape(value));
        } else if (verb == "err") {
            writeAll(unescape(value) + "\n", STDERR_FILENO);
        } else if (verb == "fill") {
            writeAll(std::string(static_cast<size_t>(std::atol(value.c_str())), 'x'));
        } else if (verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value.c_str())));
        } else if (verb == "exit") {
            return std::atoi(value.c_str());
        } else if (verb == "args") {
            std::ofstream file(value);
            for (int a = 0; a < argc; ++a)
                file << argv[a] << '\n';
        }
    }
    return 0;
}
