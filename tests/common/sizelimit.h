#ifndef SIZELIMIT_H
#define SIZELIMIT_H

// A file-size limit on this process for a scope: a write past it fails (the
// signal it raises is ignored meanwhile) instead of stopping the process.

#include <csignal>
#include <sys/resource.h>

class SizeLimit
{
public:
    explicit SizeLimit(rlim_t bytes)
    {
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~SizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

    bool ok = false;

private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

#endif // SIZELIMIT_H
