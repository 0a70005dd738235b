#include "frame/frame.h"

#include "frame/core/program_arguments.h"

namespace arms {

int RunProgram(const Effect& effect, int argc, char** argv)
{
    const ProgramRequest request = ReadProgramArguments(effect, argc, argv);
    if (request.exitStatus)
        return *request.exitStatus;
    return RunWindow(effect, request.place);
}

} // namespace arms
