#include "frame/frame.h"

#include "frame/core/program_arguments.h"

namespace arms {

int RunProgram(const Effect& effect, int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerArguments(effect, argc, argv))
        return *answered;
    return RunWindow(effect);
}

} // namespace arms
