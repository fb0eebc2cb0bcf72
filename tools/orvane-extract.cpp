// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// orvane-extract: the text reader process of the full-text index. It reads requests (a file and
// its format) on its standard input and writes what reading each came to on its standard
// output, in the frames of formats/ExtractionProtocol.h, until its input ends. The indexer
// starts it, keeps it for many documents, and ends it when it crashes or takes too long.
//
// Its own limits, set before it reads anything: address space (RLIMIT_AS), processor time per
// document (RLIMIT_CPU, raised by each document's allowance as it starts), no network (a
// seccomp filter refuses every socket but a local one), and it dies with the process that
// started it. It opens the files it is asked for and nothing else of the catalogue.

#include <QCoreApplication>
#include <QFile>

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "formats/ExtractionProtocol.h"
#include "formats/TextExtraction.h"

using namespace orvane::formats;
using namespace Qt::StringLiterals;

namespace {

// Address space: poppler holds a large PDF's pages and fonts; a file that makes it ask for more
// than this is failed instead of taking the machine's memory. The address sanitizer reserves
// terabytes of address space up front, so a sanitizer build goes without.
constexpr rlim_t AddressSpaceBytes = rlim_t(4) * 1024 * 1024 * 1024;
// Processor time a document may use: this much, and more for a larger file.
constexpr rlim_t CpuSecondsMinimum = 20;
constexpr rlim_t CpuSecondsPerMegabyte = 4;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

void limitAddressSpace() {
    if (Sanitized) {
        return;
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 &&
        (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > AddressSpaceBytes)) {
        limit.rlim_cur = AddressSpaceBytes;
        limit.rlim_max = AddressSpaceBytes;
        setrlimit(RLIMIT_AS, &limit);
    }
}

// The processor time used so far, in whole seconds.
rlim_t cpuSecondsUsed() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return rlim_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
}

// SIGXCPU ends the process once it uses more than the document's allowance.
void allowCpuFor(qint64 fileBytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_CPU, &limit) != 0) {
        return;
    }
    const rlim_t allowance =
        CpuSecondsMinimum + rlim_t(qMax<qint64>(fileBytes, 0) >> 20) * CpuSecondsPerMegabyte;
    rlim_t wanted = cpuSecondsUsed() + allowance;
    if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) {
        wanted = limit.rlim_max;
    }
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_CPU, &limit);
}

// No network: socket() is refused (EACCES) for every family but AF_UNIX, which the libraries
// use for nothing but local services. Needs no privilege (no_new_privs). Where the kernel has
// no seccomp the reader goes on without it.
void refuseNetwork() {
#if defined(__x86_64__)
    constexpr __u32 Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 Arch = AUDIT_ARCH_AARCH64;
#else
    constexpr __u32 Arch = 0;
#endif
    if (Arch == 0) {
        return;
    }
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        // The x32 numbers of x86-64 would be a way round the filter.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000U, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0) {
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
    }
}

// Test builds only: a document that carries a mark in its first bytes makes the reader fail as
// a broken library would, or answers what its limits allow, when ORVANE_EXTRACT_TEST_FAULTS=1
// is set.
std::optional<Extraction> answerMark(const QString& path) {
#ifdef ORVANE_EXTRACT_TEST_FAULTS
    static const bool enabled = qEnvironmentVariable("ORVANE_EXTRACT_TEST_FAULTS") == u"1";
    if (!enabled) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray head = file.read(4096);
    if (head.contains("orvane-test-fault:crash")) {
        std::signal(SIGSEGV, SIG_DFL);  // ended by the signal, even where a sanitizer handles it
        std::raise(SIGSEGV);
    }
    if (head.contains("orvane-test-fault:exit")) {
        std::_Exit(3);
    }
    if (head.contains("orvane-test-fault:hang")) {
        for (;;) {
            pause();
        }
    }
    if (head.contains("orvane-test-fault:network")) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd >= 0) {
            close(fd);
        }
        return Extraction{Outcome::Text, fd >= 0 ? u"network open"_s : u"network refused"_s,
                          QString()};
    }
    if (head.contains("orvane-test-fault:memory")) {
        void* block = std::malloc(size_t(AddressSpaceBytes) + (size_t(1) << 30));
        std::free(block);
        return Extraction{Outcome::Text,
                          block != nullptr ? u"memory granted"_s : u"memory refused"_s, QString()};
    }
#else
    (void)path;
#endif
    return std::nullopt;
}

bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1) {
        std::fputs(
            "usage: orvane-extract\n"
            "The text reader of orvane-index and the viewer: reads the requests of the\n"
            "indexer on standard input. Not meant to be run by hand.\n",
            stderr);
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The answers get a descriptor of their own: what a library prints goes to standard error.
    const int in = 0;
    const int out = dup(1);
    dup2(2, 1);
    if (out < 0) {
        return 1;
    }
    limitAddressSpace();
    refuseNetwork();
    QCoreApplication app(argc, argv);  // as orvane-index: the RTF reader lays out no page
    prepareExtraction();

    QByteArray body;
    for (;;) {
        char head[4];
        if (!readAll(in, head, sizeof head)) {
            return 0;  // the indexer is done
        }
        const qint64 length = frameLength(QByteArrayView(head, 4));
        if (length <= 0 || length > MaxFrameBytes) {
            return 1;
        }
        body.resize(length);
        if (!readAll(in, body.data(), size_t(length))) {
            return 1;
        }
        const std::optional<ExtractionRequest> request = decodeRequest(body);
        if (!request) {
            return 1;
        }
        struct stat info {};
        const QByteArray name = QFile::encodeName(request->path);
        allowCpuFor(stat(name.constData(), &info) == 0 ? qint64(info.st_size) : 0);
        std::optional<Extraction> marked = answerMark(request->path);
        const QByteArray answer =
            encodeAnswer(marked ? *marked : extractFile(request->path, request->format));
        if (!writeAll(out, answer.constData(), size_t(answer.size()))) {
            return 0;
        }
    }
}
