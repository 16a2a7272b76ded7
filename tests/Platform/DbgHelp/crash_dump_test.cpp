/*
 * Checks the crash dump writer on Linux x86-64 by letting child processes die of real faults and
 * parsing what they leave. DumpReader is a reader of the minidump layout that shares nothing with
 * the writer. It maps the stream directory and offers bounds-checked little-endian reads.
 * ExpectDumpOfThread checks the system, exception, thread and module streams against the thread
 * that took the signal, and ThreadsOf lists every dumped thread. Each child points XDG_DATA_HOME
 * at a scratch folder, so the parent reads its dump back from vardane/CRASH.DMP there after
 * checking how the child ended.
 */
#include "Platform/DbgHelp/CrashDump.h"
#include "Platform/DbgHelp/MiniDumpWriter.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <atomic>
#include <chrono>
#include <map>
#include <pthread.h>
#include <thread>
#include <vector>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A small reader of the dump, written from the format's layout, independent of the writer's structures.
class DumpReader {
public:
    // The header holds the stream count at byte 8 and the directory offset at 12; each 12-byte
    // entry holds the type, the size at +4 and the offset at +8, stored here as (offset, size). A
    // later entry of one type replaces an earlier one. Valid stays false for a short buffer, a
    // wrong signature word or a directory running past the end; out-of-range entries still get
    // mapped, with reads of 0.
    explicit DumpReader(std::string bytes) : Bytes(std::move(bytes)) {
        if (Bytes.size() < 32 || U32(0) != 0x504D444D)
            return;
        const uint32_t count = U32(8), directory = U32(12);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = directory + 12 * size_t(i);
            Streams[U32(at)] = {U32(at + 8), U32(at + 4)};
        }
        Valid = Fits(directory, 12 * size_t(count));
    }

    bool Valid = false;
    std::string Bytes;
    // Stream type -> (offset, size).
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> Streams;

    // Reads are little-endian and give 0 when any byte lies outside the buffer, so a zero may also
    // mean out of range.
    uint16_t U16(size_t at) const { return Fits(at, 2) ? uint16_t(Byte(at) | Byte(at + 1) << 8) : 0; }
    uint32_t U32(size_t at) const { return Fits(at, 4) ? uint32_t(U16(at) | uint32_t(U16(at + 2)) << 16) : 0; }
    uint64_t U64(size_t at) const { return Fits(at, 8) ? U32(at) | uint64_t(U32(at + 4)) << 32 : 0; }
    // Checking at first keeps Bytes.size() - at from wrapping: with 10 bytes, at 8 and size 4, the
    // test 4 <= 2 fails.
    bool Fits(size_t at, size_t size) const { return at <= Bytes.size() && size <= Bytes.size() - at; }

    // A length-prefixed UTF-16 text, narrowed (the names here are ASCII).
    std::string Text(uint32_t at) const {
        std::string text;
        // The first 32-bit word is the length in bytes, so bytes / 2 UTF-16 units follow; each is
        // cut to its low byte.
        const uint32_t bytes = U32(at);
        for (uint32_t i = 0; i < bytes / 2 && Fits(at + 4 + 2 * i, 2); ++i)
            text += char(U16(at + 4 + 2 * i));
        return text;
    }
    // An absent stream gives offset 0, so reads then land in the header instead of failing.
    uint32_t Offset(uint32_t stream) const { return Streams.count(stream) ? Streams.at(stream).first : 0; }

    struct Module {
        uint64_t Base, Size;
        std::string Name;
    };
    std::vector<Module> Modules() const {
        std::vector<Module> modules;
        // Stream 4 holds a 32-bit count and then 108-byte entries, each with the base at +0, the
        // size at +8 and its name's offset at +20.
        const uint32_t list = Offset(4);
        for (uint32_t i = 0; i < U32(list); ++i) {
            const size_t at = list + 4 + 108 * size_t(i);
            modules.push_back({U64(at), U32(at + 8), Text(U32(at + 20))});
        }
        return modules;
    }
    // The module that holds an address, by name; empty when none does.
    std::string ModuleAt(uint64_t address) const {
        for (const Module& module : Modules())
            if (address >= module.Base && address - module.Base < module.Size)
                return module.Name;
        return {};
    }

private:
    unsigned Byte(size_t at) const { return uint8_t(Bytes[at]); }
};

// The instruction pointer and stack pointer of an AMD64 context at `at`.
uint64_t ContextRip(const DumpReader& dump, uint32_t at) {
    return dump.U64(at + 0xF8);
}
uint64_t ContextRsp(const DumpReader& dump, uint32_t at) {
    return dump.U64(at + 0x98);
}

std::string ThisProgram() {
    char path[4096];
    // readlink ends the path with no zero, so its count sets the length; failure gives an empty
    // name.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Checks everything the dump says of the thread that took the signal; `faultingModule` names the module that the
// instruction pointer should lie in (empty: not checked).
void ExpectDumpOfThread(const DumpReader& dump, uint32_t thread, uint32_t code, const std::string& faultingModule) {
    ASSERT_TRUE(dump.Valid);
    EXPECT_EQ(dump.U32(4) & 0xFFFF, 0xA793u);
    for (const uint32_t stream : {3u, 4u, 6u, 7u})
        ASSERT_TRUE(dump.Streams.count(stream)) << "stream " << stream;

    // In the system stream the architecture sits at +0, the processor count as one byte at +6, the
    // platform id at +20, and at +24 the offset of a text that must begin with "Linux ".
    const uint32_t system = dump.Offset(7);
    EXPECT_EQ(dump.U16(system), 9) << "AMD64";
    EXPECT_GE(dump.Bytes[system + 6], 1) << "processors";
    EXPECT_EQ(dump.U32(system + 20), 0x8201u) << "Linux";
    EXPECT_EQ(dump.Text(dump.U32(system + 24)).rfind("Linux ", 0), 0u);

    // In the exception stream the thread id is at +0, the code (the signal number here) at +8, and
    // the context's size and offset at +160 and +164.
    const uint32_t exception = dump.Offset(6);
    EXPECT_EQ(dump.U32(exception), thread);
    EXPECT_EQ(dump.U32(exception + 8), code);
    const uint32_t contextSize = dump.U32(exception + 160), context = dump.U32(exception + 164);
    ASSERT_EQ(contextSize, 1232u);
    ASSERT_TRUE(dump.Fits(context, contextSize));
    EXPECT_EQ(dump.U32(context + 0x30) & 0x0010000B, 0x0010000Bu) << "control, integer and floating-point registers";
    const uint64_t rip = ContextRip(dump, context), rsp = ContextRsp(dump, context);
    if (!faultingModule.empty()) {
        EXPECT_EQ(dump.ModuleAt(rip), faultingModule);
    }

    // Thread entries follow a 32-bit count; in the first, stack start is at +24, stack size +32,
    // stack offset +36 and context offset +44, and the stack pointer must lie in [start, start +
    // size).
    const uint32_t threads = dump.Offset(3);
    ASSERT_GE(dump.U32(threads), 1u);
    EXPECT_EQ(dump.U32(threads + 4), thread) << "the thread that took the signal comes first";
    const uint64_t stackStart = dump.U64(threads + 4 + 24);
    const uint32_t stackSize = dump.U32(threads + 4 + 32), stackAt = dump.U32(threads + 4 + 36);
    EXPECT_EQ(dump.U32(threads + 4 + 44), context) << "the thread shares the exception's context";
    ASSERT_GT(stackSize, 0u);
    ASSERT_TRUE(dump.Fits(stackAt, stackSize));
    EXPECT_LE(stackStart, rsp);
    EXPECT_GT(stackStart + stackSize, rsp);

    bool foundProgram = false, foundLibc = false;
    for (const DumpReader::Module& module : dump.Modules()) {
        foundProgram = foundProgram || module.Name == ThisProgram();
        foundLibc = foundLibc || module.Name.find("libc.so") != std::string::npos;
        EXPECT_GT(module.Size, 0u) << module.Name;
    }
    EXPECT_TRUE(foundProgram);
    EXPECT_TRUE(foundLibc);
}

void ReadBadAddress() {
    // In AT&T syntax a bare 0x10 without $ is a memory operand, so this loads from address 0x10
    // and raises SIGSEGV; the parameterised test looks for that address in the dump.
    asm volatile("movq 0x10, %%rax" ::: "rax", "memory");
}
void DivideByZero() {
    // cltd sign-extends eax into edx before idivl divides edx:eax by ecx, which is zero, raising
    // SIGFPE; in assembly the compiler cannot drop or fold the division.
    asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx");
}
void IllegalInstruction() {
    // ud2 is an undefined instruction, raising SIGILL.
    asm volatile("ud2");
}
// Reads a mapped page that lies past the end of its (empty) file.
void ReadPastEndOfFile() {
    // mkstemp makes an empty file and unlink drops its name at once; mapping a page past the
    // file's end succeeds, but reading it raises SIGBUS.
    char name[] = "crash-bus-XXXXXX";
    const int file = mkstemp(name);
    unlink(name);
    auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0));
    if (page != MAP_FAILED)
        (void)page[0];
}
void Abort() {
    // abort raises SIGABRT inside the C library, so for this case the instruction pointer is not
    // in this program and its module goes unchecked.
    std::abort();
}

struct FatalCase {
    const char* Name;
    int Signal;
    void (*Crash)();
    bool InProgram; // the instruction pointer lies in this program, not in a library
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const FatalCase& fatal, std::ostream* out) {
    *out << fatal.Name;
}

class CrashDumpTest : public ::testing::TestWithParam<FatalCase> {
protected:
    ScratchFolder Scratch;
};

// A child process takes the fatal signal with the writer installed: it still dies of that signal, and the dump in
// its data folder (not in its current folder) describes the faulting thread. A stale dump from before is replaced.
TEST_P(CrashDumpTest, FatalSignalLeavesDumpAndEndsTheProcess) {
    const FatalCase& fatal = GetParam();
    // A 1 MiB file of 'x' already sits where the dump goes; writing over it in place would keep
    // its size, so a smaller result shows the file was replaced.
    Scratch.Write("vardane/CRASH.DMP", std::string(1 << 20, 'x'));
    const pid_t child = fork();
    if (child == 0) {
        // A zero core limit keeps the dying child from leaving a core file. Moving into
        // "elsewhere" shows the dump lands in the data folder, not the current one. Exit codes 92,
        // 90 and 91 (no crash) end the child normally, which the parent reports through
        // WEXITSTATUS, and _exit skips the exit handlers the forked copy inherited.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setenv("XDG_DATA_HOME", Scratch.Path().c_str(), 1);
        std::filesystem::create_directories(Scratch.Path("elsewhere"));
        if (chdir(Scratch.Path("elsewhere").c_str()) != 0)
            _exit(92);
        if (!InstallCrashDumpWriter())
            _exit(90);
        fatal.Crash();
        _exit(91);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), fatal.Signal);

    const DumpReader dump(Scratch.Read("vardane/CRASH.DMP"));
    ASSERT_LT(dump.Bytes.size(), size_t(1 << 20)) << "the old file is replaced, not overwritten in place";
    ExpectDumpOfThread(dump, uint32_t(child), uint32_t(fatal.Signal), fatal.InProgram ? ThisProgram() : "");
    if (fatal.Signal == SIGSEGV) {
        // The word at +24 of the exception stream must be the address ReadBadAddress read.
        EXPECT_EQ(dump.U64(dump.Offset(6) + 8 + 16), 0x10u) << "the address the program read";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashDumpTest,
                         ::testing::Values(FatalCase{"Segv", SIGSEGV, ReadBadAddress, true},
                                           FatalCase{"Fpe", SIGFPE, DivideByZero, true},
                                           FatalCase{"Ill", SIGILL, IllegalInstruction, true},
                                           FatalCase{"Bus", SIGBUS, ReadPastEndOfFile, true},
                                           FatalCase{"Abort", SIGABRT, Abort, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A named pipe in the dump's place, which no one reads, is not waited on: the process still ends by its signal.
TEST(CrashDumpPipe, ANamedPipeInTheDumpsPlaceIsNotWaitedOn) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path("vardane"));
    // A blocking open of a FIFO for writing waits for a reader; the child gets 120 seconds, and
    // Ended must be true, so the writer must not wait on this pipe.
    ASSERT_EQ(mkfifo(scratch.Path("vardane/CRASH.DMP").c_str(), 0600), 0);
    const ChildRun run = RunInChildWithin(std::chrono::seconds(120), [&] {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
        if (!InstallCrashDumpWriter())
            return false;
        ReadBadAddress();
        return false;
    });
    EXPECT_TRUE(run.Ended) << "the crash waited on the pipe";
    EXPECT_TRUE(WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == SIGSEGV) << run.Stderr;
}

// Threads of a child process that wait on a pipe that is never written, each with a mark on its stack; one of
// them may block every signal.
struct WaitingThread {
    // Atomic because the thread stores it while its creator polls it.
    std::atomic<uint32_t> Id{0};
    uint64_t Mark = 0;
    bool BlocksSignals = false;
    int Pipe = -1;
};

void* Wait(void* argument) {
    auto* waiting = static_cast<WaitingThread*>(argument);
    if (waiting->BlocksSignals) {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
    }
    // The mark is kept in a volatile local and returned, so it stays on this thread's stack where
    // HoldsMark looks for it.
    volatile uint64_t mark = waiting->Mark;
    waiting->Id.store(uint32_t(syscall(SYS_gettid)));
    char byte = 0;
    // read returns 0 only at end of file, which needs every write end closed; the child keeps its
    // write end open, so the thread waits until the process dies, and errors (-1) keep it looping
    // too.
    while (read(waiting->Pipe, &byte, 1) != 0) {
    }
    return reinterpret_cast<void*>(uintptr_t(mark));
}

void* CrashHere(void*) {
    ReadBadAddress();
    return nullptr;
}

struct DumpedThread {
    uint32_t Id;
    uint64_t Rsp;
    std::string Stack;
};

std::vector<DumpedThread> ThreadsOf(const DumpReader& dump) {
    std::vector<DumpedThread> threads;
    const uint32_t list = dump.Offset(3);
    for (uint32_t i = 0; i < dump.U32(list); ++i) {
        // Entries are 48 bytes; a thread with an empty stack, as expected of the one blocking
        // signals, skips the stack-pointer range check.
        const size_t at = list + 4 + 48 * size_t(i);
        const uint32_t stackSize = dump.U32(at + 32), stackAt = dump.U32(at + 36);
        const uint32_t contextSize = dump.U32(at + 40), context = dump.U32(at + 44);
        EXPECT_EQ(contextSize, 1232u);
        EXPECT_TRUE(dump.Fits(context, contextSize));
        EXPECT_TRUE(dump.Fits(stackAt, stackSize));
        DumpedThread thread{dump.U32(at), ContextRsp(dump, context), dump.Bytes.substr(stackAt, stackSize)};
        if (stackSize > 0) {
            const uint64_t stackStart = dump.U64(at + 24);
            EXPECT_LE(stackStart, thread.Rsp);
            EXPECT_GT(stackStart + stackSize, thread.Rsp);
        }
        threads.push_back(thread);
    }
    return threads;
}

bool HoldsMark(const std::string& stack, uint64_t mark) {
    // Searches for the mark's 8 bytes in the machine's byte order.
    return stack.find(std::string(reinterpret_cast<const char*>(&mark), sizeof mark)) != std::string::npos;
}

// The dump holds every thread of the process, not only the one that took the signal: the threads that answer with
// their registers and stack (each stack holding its thread's mark), one that blocks every signal by its id alone.
// The signal taken on a worker thread lists the main thread too.
TEST(CrashDumpThreads, EveryThreadOfTheProcessIsInTheDump) {
    // In the child the three waiting threads are made one at a time, each awaited until it stores
    // its id. Their ids and getpid(), the main thread's id, go to threads.txt in the order read
    // back below: two answering, one blocking, main. The crash then comes on the main thread or a
    // new worker, giving 4 or 5 threads.
    for (const bool crashOnWorker : {false, true}) {
        SCOPED_TRACE(crashOnWorker ? "crash on a worker thread" : "crash on the main thread");
        ScratchFolder scratch;
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
            if (!InstallCrashDumpWriter())
                _exit(90);
            static WaitingThread waiting[3];
            std::string ids;
            for (int i = 0; i < 3; ++i) {
                waiting[i].Mark = 0x5AFE5AFE00000000ull | uint64_t(i + 1);
                waiting[i].BlocksSignals = i == 2;
                waiting[i].Pipe = pipeEnds[0];
                pthread_t handle;
                if (pthread_create(&handle, nullptr, Wait, &waiting[i]) != 0)
                    _exit(93);
                while (waiting[i].Id.load() == 0)
                    sched_yield();
                ids += std::to_string(waiting[i].Id.load()) + " ";
            }
            scratch.Write("threads.txt", ids + std::to_string(getpid()));
            if (crashOnWorker) {
                pthread_t handle;
                if (pthread_create(&handle, nullptr, CrashHere, nullptr) != 0)
                    _exit(93);
                pthread_join(handle, nullptr);
            } else {
                ReadBadAddress();
            }
            _exit(91);
        }
        // The parent closes its read end at once and its write end only after the child has ended.
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeEnds[1]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);

        std::istringstream idText(scratch.Read("threads.txt"));
        uint32_t answering[2] = {}, blocking = 0, mainThread = 0;
        idText >> answering[0] >> answering[1] >> blocking >> mainThread;
        const DumpReader dump(scratch.Read("vardane/CRASH.DMP"));
        ASSERT_TRUE(dump.Valid);
        const std::vector<DumpedThread> threads = ThreadsOf(dump);
        ASSERT_EQ(threads.size(), crashOnWorker ? 5u : 4u);
        // The exception stream names the thread that crashed, which must be listed first.
        const uint32_t crashed = dump.U32(dump.Offset(6));
        EXPECT_EQ(threads[0].Id, crashed);
        if (!crashOnWorker) {
            EXPECT_EQ(crashed, mainThread);
        }
        std::map<uint32_t, const DumpedThread*> byId;
        for (const DumpedThread& thread : threads)
            byId[thread.Id] = &thread;
        EXPECT_EQ(byId.size(), threads.size()) << "each thread once";
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(byId.count(answering[i])) << "waiting thread " << i;
            EXPECT_NE(byId[answering[i]]->Rsp, 0u);
            EXPECT_TRUE(HoldsMark(byId[answering[i]]->Stack, 0x5AFE5AFE00000000ull | uint64_t(i + 1)));
        }
        ASSERT_TRUE(byId.count(blocking));
        EXPECT_EQ(byId[blocking]->Rsp, 0u) << "a thread that blocks the signal gives no registers";
        EXPECT_TRUE(byId[blocking]->Stack.empty());
        ASSERT_TRUE(byId.count(mainThread));
        EXPECT_NE(byId[mainThread]->Rsp, 0u);
        EXPECT_FALSE(byId[mainThread]->Stack.empty());
    }
}

// A dump asked for on demand describes the calling thread as it runs, without ending anything.
TEST(MiniDumpTest, DumpOfTheCallerOnDemand) {
    ScratchFolder scratch;
    const int file = open(scratch.Path("on-demand.dmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // The writer is prepared before the write; the on-demand dump must name the calling thread
    // with SIGTRAP as its code, with the module left unchecked.
    MiniDump::PrepareMiniDumpWriter();
    EXPECT_TRUE(MiniDump::WriteMiniDumpOfCaller(file));
    close(file);
    const DumpReader dump(scratch.Read("on-demand.dmp"));
    ExpectDumpOfThread(dump, uint32_t(syscall(SYS_gettid)), SIGTRAP, "");
}

} // namespace
