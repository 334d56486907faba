#pragma once
// The built simulated library in a private world of its own, for the groups
// that run the engine and the detection end to end; and vantorsim.

#include "EngineTestSupport.h"

#include <string>
#include <vector>

namespace detect_test {

class SimulatedWorld {
public:
    // Loads a private copy of the library into lib, with the default world.
    SimulatedWorld(COrvelLib& lib, CQVGlobalVar& global);
    ~SimulatedWorld();

    // Calls of the library that overlapped although the lock should have
    // kept them apart.
    int Overlaps();
    int CallCount(const char* name);
    // Runs vantorsim with args and returns its exit status.
    static int Tool(const std::vector<std::string>& args);

    spine_test::TempDir dir;

private:
    COrvelLib& lib_;
};

} // namespace detect_test
