// The scripting component, loaded into this process for one command.
#pragma once

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

class CComponent {
public:
    // Loads the component library and takes its service. Throws the component's CException*.
    CComponent();
    CComponent(const CComponent&) = delete;
    CComponent& operator=(const CComponent&) = delete;

    Ambrel::IDotNetSupport& Service() const { return *service; }

private:
    Ambrel::CPtr<Ambrel::IDotNetSupport> service;
};

} // namespace AmbrelTool
