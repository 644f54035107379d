namespace Ambrel.CodeProviders;

/// <summary>
/// What a program is compiled with besides its own text: class Main, whose Execute() runs the program's entry
/// point with the process's arguments after the first and makes a returned number the exit code, and the
/// namespaces the language's programs import. Execute is hidden from stack traces, so a program's frames end at its Main.
/// </summary>
internal static class ProgramSources
{
    public static readonly IReadOnlyList<string> CSharp =
    [
        """
        global using global::System;
        global using global::System.Collections.Generic;
        global using global::System.IO;
        global using global::System.Linq;
        global using global::System.Net.Http;
        global using global::System.Threading;
        global using global::System.Threading.Tasks;
        """,
        """
        #line hidden
        [global::System.Runtime.CompilerServices.CompilerGenerated]
        public static class Main
        {
            [global::System.Diagnostics.StackTraceHidden]
            public static void Execute()
            {
                global::System.Reflection.MethodInfo entry = typeof(global::Main).Assembly.EntryPoint!;
                string[] args = global::System.Linq.Enumerable.ToArray(
                    global::System.Linq.Enumerable.Skip(global::System.Environment.GetCommandLineArgs(), 1));
                object?[]? arguments = entry.GetParameters().Length == 0 ? null : [args];
                object? result = entry.Invoke(null, global::System.Reflection.BindingFlags.DoNotWrapExceptions, null, arguments, null);
                if (result is int code)
                    global::System.Environment.ExitCode = code;
            }
        }
        """,
    ];

    public static readonly IReadOnlyList<string> VisualBasic =
    [
        """
        <Global.System.Runtime.CompilerServices.CompilerGenerated> Public NotInheritable Class Main
            <Global.System.Diagnostics.StackTraceHidden> Public Shared Sub Execute()
                Dim entry As Global.System.Reflection.MethodInfo = GetType(Global.Main).Assembly.EntryPoint
                Dim args As String() = Global.System.Linq.Enumerable.ToArray( _
                    Global.System.Linq.Enumerable.Skip(Global.System.Environment.GetCommandLineArgs(), 1))
                Dim arguments As Object() = If(entry.GetParameters().Length = 0, Nothing, New Object() {args})
                Dim result As Object = entry.Invoke(Nothing, Global.System.Reflection.BindingFlags.DoNotWrapExceptions, Nothing, arguments, Nothing)
                If TypeOf result Is Integer Then Global.System.Environment.ExitCode = CInt(result)
            End Sub
        End Class
        """,
    ];

    /// <summary>What a VB console project imports.</summary>
    public static readonly IReadOnlyList<string> VisualBasicImports =
    [
        "Microsoft.VisualBasic", "System", "System.Collections", "System.Collections.Generic", "System.Diagnostics",
        "System.Linq", "System.Xml.Linq", "System.Threading.Tasks",
    ];
}
