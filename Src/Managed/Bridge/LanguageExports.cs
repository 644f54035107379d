using System.Reflection;
using System.Runtime.InteropServices;
using System.Runtime.Loader;
using Ambrel.CodeProviders;
using Ambrel.Native;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int IsScriptLanguage(int language, int* known, Failure* failure) =>
        Run(failure, () => *known = ScriptLanguages.Get(language) is null ? 0 : 1);

    // The class is loaded into the default context, beside the component: its code is the component's.
    [UnmanagedCallersOnly]
    private static int AddScriptLanguage(char* path, int pathLength, char* typeName, int typeNameLength, int language, Failure* failure) =>
        Run(failure, () =>
        {
            string file = NativeText.Read(path, pathLength);
            string name = NativeText.Read(typeName, typeNameLength);
            Assembly assembly = AssemblyLoadContext.Default.LoadFromAssemblyPath(Path.GetFullPath(file));
            Type type = assembly.GetType(name, throwOnError: false)
                ?? throw new ArgumentException($"'{file}' has no type '{name}'.", nameof(typeName));
            if (!typeof(ScriptLanguage).IsAssignableFrom(type) || type.IsAbstract)
                throw new ArgumentException($"'{name}' is not a script language class.", nameof(typeName));
            ScriptLanguages.Add(language, (ScriptLanguage)Activator.CreateInstance(type, nonPublic: true)!);
        });
}
