#pragma once
#include <functional>
#include <string>
#include <vector>

// Programs measured each in a process of its own, so that its peak memory is its own.
namespace toa::bench {

struct Medida {
    double reloj = 0;    // wall-clock seconds, from start to exit
    double proceso = 0;  // user + system seconds
    double megas = 0;    // peak resident memory (ru_maxrss), MB
};

// Runs `argumentos` (the program's path first) as a child and waits for it; raises an error when
// it does not end with status 0. The child inherits this process's resident pages as its first
// peak: the caller keeps itself small.
Medida ejecutar(const std::vector<std::string>& argumentos);

// A run and its floor, measured in turns so that whatever else the machine does falls on both
// alike: the least wall-clock and process time of the repetitions, the largest peak memory.
struct Par {
    Medida run;
    Medida suelo;
    double veces() const { return run.reloj / suelo.reloj; }
};

// The floor's arguments are asked for after the first run, since they name what it wrote.
Par medirPar(const std::vector<std::string>& run,
             const std::function<std::vector<std::string>()>& suelo, int repeticiones);

}  // namespace toa::bench
