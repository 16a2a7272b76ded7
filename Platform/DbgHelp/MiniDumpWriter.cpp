/*
 * Writes a minidump of the process to an open file descriptor, using only static buffers so it can
 * run inside a fatal-signal handler without allocating. PrepareMiniDumpWriter must run first,
 * since it fills the system information (cpuid, processor count, uname) ahead of time.
 * WriteMiniDump then reads the process mappings to bound each thread's stack and to list modules,
 * and computes every stream's file offset from the thread count, stack sizes, module count and
 * name lengths. It then writes everything strictly in file order through DumpOutput, padding to
 * each precomputed offset. The shared statics (context, dumpedThreads, outputBuffer) mean two
 * dumps must not run at once. WriteMiniDumpOfCaller dumps the calling thread alone, reported as
 * SIGTRAP.
 */
#include "Platform/DbgHelp/MiniDumpWriter.h"

#include "Platform/DbgHelp/MiniDumpFormat.h"
#include "Platform/DbgHelp/ProcessMappings.h"
#include "Platform/DbgHelp/SignalSafeIo.h"

#include <cpuid.h>
#include <signal.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

#if !defined(__x86_64__)
#error "The minidump writer records AMD64 register contexts."
#endif

namespace MiniDump {

namespace {

// This must match the four entries of the directory written by WriteMiniDump.
constexpr uint32_t kStreamCount = 4;
// The AMD64 ABI lets leaf code use 128 bytes below rsp, so the stack copy starts that far down.
constexpr uint64_t kRedZone = 128;
// Caps each thread's copied stack at 64 KiB, which bounds the dump's size.
constexpr uint64_t kMaxStackBytes = 64 * 1024;
// The system description is cut off at this many UTF-16 units.
constexpr size_t kSystemTextUnits = 256;

// The crashing thread plus the 256 other threads the crash handler can snapshot.
constexpr uint32_t kMaxDumpedThreads = 257;

SystemInfo systemInfo;
char16_t systemText[kSystemTextUnits];
uint32_t systemTextUnits = 0;
// Scratch space refilled for each thread just before it is written.
ContextAmd64 context;
ucontext_t callerContext;

// One thread as the dump lists it: its registers' context (null: none) and the stack memory kept.
struct DumpedThread {
    uint32_t ThreadId;
    // Null when the thread's registers are unknown. Its context is then all zero and no stack is
    // kept.
    const ucontext_t* Context;
    // StackStart equal to StackEnd means no stack memory is kept.
    uint64_t StackStart;
    uint64_t StackEnd;
};
DumpedThread dumpedThreads[kMaxDumpedThreads];
char outputBuffer[16384];

// Sequential writes through a fixed buffer, counting the file position.
class DumpOutput {
public:
    explicit DumpOutput(int file) : File(file) {}

    // Small records are batched into the buffer, which is flushed only when full. Written counts
    // bytes as they are buffered, so Position is the logical file offset.
    void Put(const void* bytes, size_t size) {
        const char* at = static_cast<const char*>(bytes);
        while (size > 0) {
            if (Used == sizeof outputBuffer)
                Flush();
            size_t n = sizeof outputBuffer - Used;
            if (n > size)
                n = size;
            std::memcpy(Buffer + Used, at, n);
            Used += n;
            at += n;
            size -= n;
            Written += n;
        }
    }
    // Memory of the process written straight from where it lies.
    void PutMemory(const void* bytes, size_t size) {
        // Flushing first keeps the file order. The memory goes out directly without a copy, and
        // Written advances even on failure, so later offsets stay as planned.
        Flush();
        // After one failed write Ok stays false and later writes are skipped.
        Ok = Ok && SignalSafe::WriteAll(File, bytes, size);
        Written += size;
    }
    void PadTo(uint64_t position) {
        static const char zeros[16] = {};
        // Writes zeros in chunks of up to 16. It does nothing when already at or past the
        // position.
        while (Written < position)
            Put(zeros, position - Written < sizeof zeros ? position - Written : sizeof zeros);
    }
    void Flush() {
        if (Used > 0)
            Ok = Ok && SignalSafe::WriteAll(File, Buffer, Used);
        Used = 0;
    }
    bool Succeeded() const { return Ok; }
    uint64_t Position() const { return Written; }

private:
    int File;
    char* const Buffer = outputBuffer;
    size_t Used = 0;
    uint64_t Written = 0;
    bool Ok = true;
};

uint32_t Align(uint64_t value, uint32_t to) {
    // Rounds up to a multiple. For example, Align(13, 8) = 16 and Align(16, 8) = 16.
    return uint32_t((value + to - 1) / to * to);
}

// Decodes UTF-8 into UTF-16 units, handing each unit to `take`; malformed bytes become U+FFFD.
template <typename Take> void Utf8ToUtf16(const char* text, uint32_t length, Take take) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + length;
    while (at < end) {
        uint32_t c = *at++;
        // The lead byte sets the continuation count (F0+: 3, E0+: 2, C0+: 1), and its payload mask
        // is 0x3F >> more. For example, E2 82 AC gives 2, then 0x82, then 0x20AC.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0)
            c = 0xFFFD;
        else if (more > 0)
            c &= 0x3F >> more;
        for (; more > 0; --more) {
            // On a truncated or wrong continuation byte the character becomes U+FFFD. That byte is
            // not consumed and is decoded next on its own.
            if (at == end || (*at & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = c << 6 | (*at++ & 0x3F);
        }
        // Above the BMP, a surrogate pair is emitted. For example, 0x1F600 becomes D83D DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            take(char16_t(0xD800 | c >> 10));
            take(char16_t(0xDC00 | (c & 0x3FF)));
        } else {
            take(char16_t(c));
        }
    }
}

// Counting with the same decoder that PutText uses keeps the precomputed sizes equal to the bytes
// written.
uint32_t Utf16Units(const char* text, uint32_t length) {
    uint32_t units = 0;
    Utf8ToUtf16(text, length, [&units](char16_t) { ++units; });
    return units;
}

// A length-prefixed UTF-16 text with its terminator, padded to 4 bytes.
uint32_t StringSize(uint32_t units) {
    // For example, 5 units give 4+10+2 = 16, and 6 units give 18, rounded up to 20.
    return Align(4 + 2 * uint64_t(units) + 2, 4);
}

// The dump's context of a thread; all zero for a thread whose registers are unknown.
void FillContext(const ucontext_t* thread) {
    // Zeroing first leaves ContextFlags 0 for a thread without a context.
    std::memset(&context, 0, sizeof context);
    if (!thread)
        return;
    const ucontext_t& from = *thread;
    const greg_t* r = from.uc_mcontext.gregs;
    context.ContextFlags = kContextFull | kContextSegments;
    context.Rax = uint64_t(r[REG_RAX]);
    context.Rcx = uint64_t(r[REG_RCX]);
    context.Rdx = uint64_t(r[REG_RDX]);
    context.Rbx = uint64_t(r[REG_RBX]);
    context.Rsp = uint64_t(r[REG_RSP]);
    context.Rbp = uint64_t(r[REG_RBP]);
    context.Rsi = uint64_t(r[REG_RSI]);
    context.Rdi = uint64_t(r[REG_RDI]);
    context.R8 = uint64_t(r[REG_R8]);
    context.R9 = uint64_t(r[REG_R9]);
    context.R10 = uint64_t(r[REG_R10]);
    context.R11 = uint64_t(r[REG_R11]);
    context.R12 = uint64_t(r[REG_R12]);
    context.R13 = uint64_t(r[REG_R13]);
    context.R14 = uint64_t(r[REG_R14]);
    context.R15 = uint64_t(r[REG_R15]);
    context.Rip = uint64_t(r[REG_RIP]);
    context.EFlags = uint32_t(r[REG_EFL]);
    // Per the shifts below, this one word packs CS, GS, FS and SS. DS and ES stay zero.
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    context.SegCs = uint16_t(segments);
    context.SegGs = uint16_t(segments >> 16);
    context.SegFs = uint16_t(segments >> 32);
    context.SegSs = uint16_t(segments >> 48);
    // With no FP state, FltSave and MxCsr stay zero. Otherwise the 512-byte FXSAVE-layout area is
    // copied whole.
    if (from.uc_mcontext.fpregs) {
        static_assert(sizeof(*from.uc_mcontext.fpregs) == sizeof context.FltSave);
        std::memcpy(context.FltSave, from.uc_mcontext.fpregs, sizeof context.FltSave);
        context.MxCsr = from.uc_mcontext.fpregs->mxcsr;
    }
}

void PutText(DumpOutput& out, const char* text, uint32_t length, uint32_t units) {
    const uint32_t bytes = 2 * units;
    // The length prefix counts the text's bytes without the terminator.
    out.Put(&bytes, 4);
    Utf8ToUtf16(text, length, [&out](char16_t unit) { out.Put(&unit, 2); });
    const char16_t terminator = 0;
    out.Put(&terminator, 2);
}

uint64_t StackPointerOf(const ucontext_t* thread) {
    return thread ? uint64_t(thread->uc_mcontext.gregs[REG_RSP]) : 0;
}

// The stack kept of a thread: from its stack pointer (less the red zone below it) up to the end of its mapping,
// at most kMaxStackBytes.
void FindStack(DumpedThread& thread, const ProcessMappings& mappings) {
    const uint64_t rsp = StackPointerOf(thread.Context);
    thread.StackStart = thread.StackEnd = rsp;
    // With no context, or a mapping ending at or below rsp, the range stays empty.
    if (!thread.Context || mappings.RegionEnd <= rsp)
        return;
    // For example, with rsp 0x70001000 in a region 0x70000000–0x70020000, the start is 0x70000F80;
    // because 0x1F080 > 64 KiB, the end is the start plus 0x10000.
    thread.StackStart = rsp - kRedZone < mappings.RegionStart ? mappings.RegionStart : rsp - kRedZone;
    thread.StackEnd = mappings.RegionEnd - thread.StackStart > kMaxStackBytes ? thread.StackStart + kMaxStackBytes
                                                                              : mappings.RegionEnd;
}

} // namespace

void PrepareMiniDumpWriter() {
    systemInfo = {};
    systemInfo.ProcessorArchitecture = kProcessorArchitectureAmd64;
    systemInfo.PlatformId = kPlatformLinux;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 0 holds the vendor string in EBX, EDX, ECX order.
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        systemInfo.VendorId[0] = b;
        systemInfo.VendorId[1] = d;
        systemInfo.VendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        // The family and model come from leaf 1's EAX. For example, EAX 0x000906EA gives family 6,
        // model 0x9E and revision 0x9E0A.
        uint32_t family = a >> 8 & 0xF, model = a >> 4 & 0xF;
        if (family == 0xF)
            family += a >> 20 & 0xFF;
        if (family == 0x6 || family >= 0xF)
            model |= (a >> 16 & 0xF) << 4;
        systemInfo.ProcessorLevel = uint16_t(family);
        systemInfo.ProcessorRevision = uint16_t(model << 8 | (a & 0xF));
        systemInfo.VersionInformation = a;
        systemInfo.FeatureInformation = d;
    }
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed sysconf (-1) counts as 1, and more than 255 is clamped to fit the byte.
    systemInfo.NumberOfProcessors = uint8_t(processors < 1 ? 1 : processors > 255 ? 255 : processors);

    // The kernel release "6.1.0-18-amd64" gives the version numbers; the whole description is the service text.
    utsname names{};
    // A failed uname leaves empty text and the zero version numbers from the reset above.
    systemTextUnits = 0;
    if (uname(&names) != 0)
        return;
    uint32_t parts[3] = {};
    const char* at = names.release;
    // Reads up to three numbers separated by dots and stops at the first other character. For
    // example, "5.15" gives 5, 15, 0.
    for (uint32_t& part : parts) {
        while (*at >= '0' && *at <= '9')
            part = part * 10 + uint32_t(*at++ - '0');
        if (*at != '.')
            break;
        ++at;
    }
    systemInfo.MajorVersion = parts[0];
    systemInfo.MinorVersion = parts[1];
    systemInfo.BuildNumber = parts[2];
    const char* const pieces[] = {names.sysname, " ", names.release, " ", names.version, " ", names.machine};
    for (const char* piece : pieces) {
        Utf8ToUtf16(piece, uint32_t(std::strlen(piece)), [](char16_t unit) {
            if (systemTextUnits < kSystemTextUnits)
                systemText[systemTextUnits++] = unit;
        });
    }
}

bool WriteMiniDump(int file, const CrashInfo& crash) {
    // The crashing thread first; each other thread's stack is found in the mappings read for its stack pointer,
    // the crashing thread's last, so that its reading gives the module list.
    uint32_t threadCount = 1;
    // The crashing thread takes index 0, so its context lands first, where the exception stream
    // points.
    dumpedThreads[0] = {crash.ThreadId, static_cast<const ucontext_t*>(crash.Context), 0, 0};
    // Threads beyond the table's capacity are left out.
    for (uint32_t i = 0; i < crash.OtherThreadCount && threadCount < kMaxDumpedThreads; ++i) {
        DumpedThread& thread = dumpedThreads[threadCount++];
        thread = {crash.OtherThreads[i].ThreadId, static_cast<const ucontext_t*>(crash.OtherThreads[i].Context), 0, 0};
        FindStack(thread, ReadProcessMappings(StackPointerOf(thread.Context)));
    }
    // This reading is kept because the module list is written from it.
    const ProcessMappings mappings = ReadProcessMappings(StackPointerOf(dumpedThreads[0].Context));
    FindStack(dumpedThreads[0], mappings);

    // Where everything lies: each stream and each block of data starts on an 8-byte boundary.
    const uint32_t directoryRva = sizeof(Header);
    // For example, 32 + 4*12 puts the system stream at 80 and its text at 136. With 40 units,
    // 136+4+80+2 = 222 aligns up to 224 for the exception stream.
    const uint32_t systemRva = directoryRva + kStreamCount * sizeof(Directory);
    const uint32_t systemTextRva = systemRva + sizeof(SystemInfo);
    const uint32_t exceptionRva = Align(systemTextRva + 4 + 2 * systemTextUnits + 2, 8);
    // The 168-byte record and 1232-byte contexts are multiples of 8, so the contexts and thread
    // list stay 8-aligned.
    const uint32_t contextRva = exceptionRva + sizeof(ExceptionStreamRecord);
    const uint32_t threadListRva = contextRva + threadCount * sizeof(ContextAmd64);
    const uint32_t threadListSize = 4 + threadCount * sizeof(Thread);
    const uint32_t firstStackRva = Align(threadListRva + threadListSize, 8);
    uint64_t stacksEnd = firstStackRva;
    for (uint32_t i = 0; i < threadCount; ++i)
        stacksEnd = Align(stacksEnd + (dumpedThreads[i].StackEnd - dumpedThreads[i].StackStart), 8);
    const uint32_t moduleListRva = uint32_t(stacksEnd);
    const uint32_t moduleListSize = 4 + mappings.ModuleCount * sizeof(Module);

    DumpOutput out(file);
    // The checksum and flags stay zero.
    const Header header{kSignature, kVersion, kStreamCount, directoryRva, 0, SignalSafe::CurrentTime(), 0};
    out.Put(&header, sizeof header);
    const Directory directory[kStreamCount] = {
        {SystemInfoStream, {sizeof(SystemInfo), systemRva}},
        {ExceptionStream, {sizeof(ExceptionStreamRecord), exceptionRva}},
        {ThreadListStream, {threadListSize, threadListRva}},
        {ModuleListStream, {moduleListSize, moduleListRva}},
    };
    out.Put(directory, sizeof directory);

    SystemInfo system = systemInfo;
    system.CSDVersionRva = systemTextRva;
    out.Put(&system, sizeof system);
    const uint32_t systemTextBytes = 2 * systemTextUnits;
    out.Put(&systemTextBytes, 4);
    const char16_t terminator = 0;
    out.Put(systemText, systemTextBytes);
    out.Put(&terminator, 2);
    // Pads the system text so the exception record begins exactly at exceptionRva.
    out.PadTo(exceptionRva);

    ExceptionStreamRecord exception{};
    exception.ThreadId = crash.ThreadId;
    exception.ExceptionRecord.ExceptionCode = uint32_t(crash.Signal);
    exception.ExceptionRecord.ExceptionFlags = uint32_t(crash.Code);
    exception.ExceptionRecord.ExceptionAddress = crash.Address;
    exception.ThreadContext = {sizeof(ContextAmd64), contextRva};
    out.Put(&exception, sizeof exception);
    // Context i lies at contextRva + i*1232, where the thread list points.
    for (uint32_t i = 0; i < threadCount; ++i) {
        FillContext(dumpedThreads[i].Context);
        out.Put(&context, sizeof context);
    }

    out.Put(&threadCount, 4);
    uint64_t stackRva = firstStackRva;
    for (uint32_t i = 0; i < threadCount; ++i) {
        const DumpedThread& dumped = dumpedThreads[i];
        const uint32_t stackSize = uint32_t(dumped.StackEnd - dumped.StackStart);
        Thread thread{};
        thread.ThreadId = dumped.ThreadId;
        // A thread with no kept stack gets RVA 0.
        thread.Stack = {dumped.StackStart, {stackSize, stackSize ? uint32_t(stackRva) : 0}};
        thread.ThreadContext = {sizeof(ContextAmd64), uint32_t(contextRva + i * sizeof(ContextAmd64))};
        out.Put(&thread, sizeof thread);
        stackRva = Align(stackRva + stackSize, 8);
    }
    for (uint32_t i = 0; i < threadCount; ++i) {
        const DumpedThread& dumped = dumpedThreads[i];
        // Copies live stack memory bounded by the thread's mapping.
        out.PutMemory(reinterpret_cast<const void*>(dumped.StackStart), dumped.StackEnd - dumped.StackStart);
        out.PadTo(Align(out.Position(), 8));
    }
    out.PadTo(moduleListRva);

    out.Put(&mappings.ModuleCount, 4);
    // Module names follow the table. This RVA walk and the writing loop below must add the same
    // StringSize for each name.
    uint32_t nameRva = moduleListRva + moduleListSize;
    for (uint32_t i = 0; i < mappings.ModuleCount; ++i) {
        const MappedModule& mapped = mappings.Modules[i];
        // CheckSum, TimeDateStamp, VersionInfo and the record locations stay zero.
        Module module{};
        module.BaseOfImage = mapped.Base;
        // The image size is truncated to 32 bits.
        module.SizeOfImage = uint32_t(mapped.End - mapped.Base);
        module.ModuleNameRva = nameRva;
        out.Put(&module, sizeof module);
        nameRva += StringSize(Utf16Units(mapped.Name, mapped.NameLength));
    }
    uint32_t textRva = moduleListRva + moduleListSize;
    for (uint32_t i = 0; i < mappings.ModuleCount; ++i) {
        const MappedModule& mapped = mappings.Modules[i];
        const uint32_t units = Utf16Units(mapped.Name, mapped.NameLength);
        PutText(out, mapped.Name, mapped.NameLength, units);
        textRva += StringSize(units);
        // Pads each name to the 4-byte size that StringSize counted.
        out.PadTo(textRva);
    }
    out.Flush();
    // False if any write failed, though the file keeps whatever was written.
    return out.Succeeded();
}

bool WriteMiniDumpOfCaller(int file) {
    // Captures the registers here, so Rip and the stack start inside this function.
    if (getcontext(&callerContext) != 0)
        return false;
    CrashInfo crash;
    // SIGTRAP marks a dump taken on request rather than on a crash.
    crash.Signal = SIGTRAP;
    crash.Address = uint64_t(callerContext.uc_mcontext.gregs[REG_RIP]);
    crash.ThreadId = SignalSafe::CurrentThreadId();
    crash.Context = &callerContext;
    return WriteMiniDump(file, crash);
}

} // namespace MiniDump
