// The client's speed and size figures for its log: the time from the start
// of the program to its first frame shown, and the process's peak memory.
// They are figures to read, never checked against a limit. A tour collects
// them (its figures.txt): report() hands a figure's line to the collector.
//
// Thread safety: any thread; mark_start once, first thing in main.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qel::figures {

// Notes the program's start; the elapsed time counts from here.
void mark_start();
// Milliseconds since mark_start (or since the first call, when never marked).
std::int64_t elapsed_ms();
// The process's peak resident memory in KiB (VmHWM), 0 when unknown.
std::int64_t peak_memory_kib();

// Who collects the figures' lines from now on; an empty one: nobody.
void set_collector(std::function<void(const std::string& line)> collector);
// Hands the line to the collector, when there is one.
void report(const std::string& line);

}  // namespace qel::figures
