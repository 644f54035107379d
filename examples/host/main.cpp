// A minimal host: loads the component, takes its service and reads an assembly's identity.
#include <cstdio>

#include <Ambrel/DotNetSupport.h>

int main(int argc, char** argv)
{
    using namespace Ambrel;
    try {
        Kovra::LoadModule(CUnicodeString::FromUtf8(AMBREL_MODULE));
        CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
        auto* service = dynamic_cast<IDotNetSupport*>(object.Ptr());
        if (service == nullptr) {
            std::fprintf(stderr, "The component offers no IDotNetSupport.\n");
            return 1;
        }
        CPtr<ICompilerParams> params = service->CreateCompilerParams(DNL_CSharp);
        std::printf("compiler parameters for language %d\n", static_cast<int>(params->Language()));
        if (argc > 1) {
            CPtr<IAssemblyInfo> info = service->GetAssemblyInfo(CUnicodeString::FromUtf8(argv[1]));
            std::printf("%s\n", info->FullName().ToUtf8().c_str());
        }
        return 0;
    } catch (Kovra::CException* exception) {
        std::fprintf(stderr, "%s\n", exception->MessageText().ToUtf8().c_str());
        exception->Delete();
        return 1;
    }
}
