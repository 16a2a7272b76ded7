// The minidump file layout: a header, a directory of streams, and the streams this writer fills (system
// information, exception, thread list, module list). Little-endian, 4-byte packing, as the format lays it out.
//
// On Linux the exception stream keeps the signal: the exception code is the signal number, the flags its si_code
// and the address the faulting address the signal gave; the context is the AMD64 register context of the
// interrupted thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace MiniDump {

constexpr uint32_t kSignature = 0x504D444D; // "MDMP"
constexpr uint32_t kVersion = 0xA793;

enum StreamType : uint32_t {
    ThreadListStream = 3,
    ModuleListStream = 4,
    ExceptionStream = 6,
    SystemInfoStream = 7,
};

constexpr uint16_t kProcessorArchitectureAmd64 = 9;
constexpr uint32_t kPlatformLinux = 0x8201;

constexpr uint32_t kContextAmd64 = 0x00100000;
constexpr uint32_t kContextControl = kContextAmd64 | 0x1;
constexpr uint32_t kContextInteger = kContextAmd64 | 0x2;
constexpr uint32_t kContextSegments = kContextAmd64 | 0x4;
constexpr uint32_t kContextFloatingPoint = kContextAmd64 | 0x8;
constexpr uint32_t kContextFull = kContextControl | kContextInteger | kContextFloatingPoint;

#pragma pack(push, 4)

struct LocationDescriptor {
    uint32_t DataSize;
    uint32_t Rva;
};

struct MemoryDescriptor {
    uint64_t StartOfMemoryRange;
    LocationDescriptor Memory;
};

struct Header {
    uint32_t Signature;
    uint32_t Version;
    uint32_t NumberOfStreams;
    uint32_t StreamDirectoryRva;
    uint32_t CheckSum;
    uint32_t TimeDateStamp;
    uint64_t Flags;
};

struct Directory {
    uint32_t StreamType;
    LocationDescriptor Location;
};

struct SystemInfo {
    uint16_t ProcessorArchitecture;
    uint16_t ProcessorLevel;
    uint16_t ProcessorRevision;
    uint8_t NumberOfProcessors;
    uint8_t ProductType;
    uint32_t MajorVersion;
    uint32_t MinorVersion;
    uint32_t BuildNumber;
    uint32_t PlatformId;
    uint32_t CSDVersionRva;
    uint16_t SuiteMask;
    uint16_t Reserved2;
    // The x86 form of the processor information: vendor id, cpuid 1's version and feature words.
    uint32_t VendorId[3];
    uint32_t VersionInformation;
    uint32_t FeatureInformation;
    uint32_t AmdExtendedCpuFeatures;
};

struct Exception {
    uint32_t ExceptionCode;
    uint32_t ExceptionFlags;
    uint64_t ExceptionRecord;
    uint64_t ExceptionAddress;
    uint32_t NumberParameters;
    uint32_t UnusedAlignment;
    uint64_t ExceptionInformation[15];
};

struct ExceptionStreamRecord {
    uint32_t ThreadId;
    uint32_t Alignment;
    Exception ExceptionRecord;
    LocationDescriptor ThreadContext;
};

struct Thread {
    uint32_t ThreadId;
    uint32_t SuspendCount;
    uint32_t PriorityClass;
    uint32_t Priority;
    uint64_t Teb;
    MemoryDescriptor Stack;
    LocationDescriptor ThreadContext;
};

struct FixedFileInfo {
    uint32_t Fields[13];
};

struct Module {
    uint64_t BaseOfImage;
    uint32_t SizeOfImage;
    uint32_t CheckSum;
    uint32_t TimeDateStamp;
    uint32_t ModuleNameRva;
    FixedFileInfo VersionInfo;
    LocationDescriptor CvRecord;
    LocationDescriptor MiscRecord;
    uint64_t Reserved0;
    uint64_t Reserved1;
};

struct Uint128 {
    uint64_t Low;
    uint64_t High;
};

// The AMD64 register context.
struct ContextAmd64 {
    uint64_t PHome[6];
    uint32_t ContextFlags;
    uint32_t MxCsr;
    uint16_t SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
    uint32_t EFlags;
    uint64_t Dr0, Dr1, Dr2, Dr3, Dr6, Dr7;
    uint64_t Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    uint64_t R8, R9, R10, R11, R12, R13, R14, R15;
    uint64_t Rip;
    uint8_t FltSave[512]; // the FXSAVE area
    Uint128 VectorRegister[26];
    uint64_t VectorControl;
    uint64_t DebugControl;
    uint64_t LastBranchToRip;
    uint64_t LastBranchFromRip;
    uint64_t LastExceptionToRip;
    uint64_t LastExceptionFromRip;
};

#pragma pack(pop)

static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(ExceptionStreamRecord) == 168);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(ContextAmd64) == 1232);
static_assert(offsetof(ContextAmd64, Rip) == 0xF8);

} // namespace MiniDump
