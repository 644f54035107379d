/*
 * Keeps the tool's help as one constant text and hands it out through a single function. The text
 * is written by hand and nothing derives it from the code it describes, so a changed option,
 * default, path or exit code has to be changed here as well. Its host section lists the same
 * members as the dispatch table of CHostObject, and exit code 3 describes the heading and frames
 * that FailureReport builds. The cache location follows the rule that cacheRoot in PackageLock.cpp
 * also applies: XDG_CACHE_HOME first, then .cache in the home directory.
 */
#include "HelpText.h"

namespace AmbrelTool {

// The result points to a string literal, which lives as long as the process: the caller must
// neither free nor change it, may keep the pointer, and may call this at any time and from any
// thread. Nothing is filled in at run time, so figures such as the 10 idle minutes of the server
// or the 1.5 s after a timeout are plain words here and do not follow a constant changed
// elsewhere. The text already ends with a line end; a caller printing it with a function that adds
// one, such as puts, would leave an empty line after it.
const char* HelpText()
{
    // In a raw literal, backslashes and quotes stand for themselves, and the text ends at the
    // first closing parenthesis directly followed by a quote. The echo example is fine because its
    // quote comes before the parenthesis; a line with the two the other way round would need a
    // delimiter, as in R"help(. The text starts right after the opening parenthesis, so no empty
    // line precedes it, and indentation is printed as typed. In the count.cs example, n takes 3
    // and loud takes true, while host takes no ARG; host.Argument(0) is still "3" and
    // host.Arguments "3 true".
    return R"(ambrel: compiles and runs C#, VB.NET and JScript .NET scripts.

Usage:
  ambrel check [OPTIONS] FILE          compile and print every diagnostic
  ambrel run [OPTIONS] FILE [ARG...]   compile, then run Main.Execute
  ambrel info ASSEMBLY                 print an assembly's identity
  ambrel --version                     print the tool's and the .NET runtime's versions
  ambrel --help                        print this text

Examples:
  ambrel check hello.cs
  ambrel run hello.vb World
  ambrel run -p n:int -p loud:bool -p host:host count.cs 3 true
  ambrel run --assembly static-object.cs
  ambrel run --timeout 5 spin.js
  echo 'Console.WriteLine("hi");' | ambrel run --lang cs -
  ambrel info build/hello.dll
  chmod +x hello.cs && ./hello.cs World    (its first line #!/usr/bin/env -S ambrel run)

FILE "-" reads the script from standard input (give --lang); diagnostics name it <stdin>.
A first line starting with #! is ignored (it still counts as line 1), so a script whose
first line is #!/usr/bin/env -S ambrel run, made executable, runs as a program; give
options there too (#!/usr/bin/env -S ambrel run --assembly).

Options (before FILE; what follows FILE is the script's arguments; --name=value works too):
  --lang cs|vb|js     the language; by default the extension .cs, .vb or .js tells it
  --procedure         FILE is a procedure body, compiled as Main.Execute (the default,
                      unless FILE reads as a program)
  --assembly          FILE is a whole source file; run needs a class Main with a
                      public static method Execute
  --program           FILE is a C# or VB program, run through its Main with the ARGs
                      as args, its result the exit code; a file whose text declares
                      types or a namespace (C#), uses args, returns a value or
                      awaits at top level, or a VB Module with Sub Main is one anyway
  -r PATH[=DISPLAY]   reference an assembly; diagnostics show DISPLAY for its path
  -p NAME:TYPE        declare the next parameter of Main.Execute; TYPE is one of
                        string   a text
                        int      a 32-bit integer
                        bool     true, false, 1 or 0 (any letter case)
                        object   typed System.Object; receives the text
                        host     the host object (Ambrel.Host.IHost), no ARG
                      without -p a procedure has one parameter, host:host, and a
                      whole source those its Main.Execute declares
  -i NAMESPACE        import NAMESPACE into the procedure
  --no-default-imports
                      a procedure imports only what -i names; by default C# imports
                      System, System.Collections.Generic, System.IO, System.Linq and
                      System.Text, VB.NET System, System.Collections.Generic,
                      System.Linq and Microsoft.VisualBasic, JScript System
  -s, --static NAME   run: pass the host object to NAME.Initialize before running
  -o DIR              keep the compiled assembly (and its symbols) in DIR
  --no-cache          compile without the compile cache (also AMBREL_COMPILE_CACHE=0),
                      and restore the script's packages again
  --no-server         compile in this process only, without the user's compile server
                      (also AMBREL_COMPILE_SERVER=0; =trace says what the server did)
  --optimize          compile optimized code: faster, and a failure names the nearest
                      line the optimizer kept (by default every statement's own line)
  --no-fast           JScript outside fast mode: an assignment to an undeclared name
                      makes a global, and `this` outside an instance is the global
                      object (JScript scripts of the tool always have print)
  --timeout SECONDS   run: interrupt the script after SECONDS (exit code 4); one that
                      does not stop (in a native call) is abandoned 1.5 s later
  --                  end of options; FILE follows

Arguments:
  The ARGs fill the parameters other than host, in order. A script without such
  parameters takes any ARGs. Either way host.Argument(i) gives each of them as
  given, and host.Arguments all of them separated by spaces. A -- right after FILE
  is dropped (run FILE -- ARG...), and Environment.GetCommandLineArgs() gives the
  script's path, then the ARGs.

The host object (Ambrel.Host.dll, referenced by every script):
  host.WriteLine(text)    write text and a line end to standard output
  host.Write(text)        write text to standard output
  host.Arguments          the script's arguments as one text
  host.ArgumentCount      how many arguments there are
  host.Argument(index)    one argument, counted from 0
  host.Environment(name)  an environment variable's value, or ""

Compiled scripts are kept in $XDG_CACHE_HOME/ambrel/compile (or ~/.cache/...), so
an unchanged script with the same options is not compiled again. A new script is
compiled by the user's compile server, which the first run starts and which exits
after 10 idle minutes (its socket in $XDG_RUNTIME_DIR/ambrel or /tmp/ambrel-UID).

Directives, before the script's first code (VB: '#:..., JScript: //#:...):
  #:package NAME@VERSION  restore a NuGet package (VERSION: 1.2.3 or later, * the
                          latest, or a range such as [1.0,2.0)) from the sources of
                          the NuGet.Config that applies to the script's directory
  #:property NAME=VALUE   LangVersion, Nullable, AllowUnsafeBlocks or Optimize

Script files are UTF-8 (a byte order mark is skipped), or UTF-16 with a byte order
mark, with LF or CR LF line ends; a file that is neither is refused with the offset
of its first foreign byte.
Diagnostics read FILE(line,column): error|warning CODE: message, CODE the compiler's
(CS0103, BC30451, JS1135); run prints them to standard error.

Exit codes (run: Environment.ExitCode, when a script that succeeds sets it):
  0  success (warnings allowed)
  1  the script has compile errors or cannot be run; info: not an assembly
  2  usage, input/output or environment error
  3  the script threw, reported as FILE(line,column): error: TYPE: message at the
     script's innermost frame, then its frames as "   at METHOD in FILE:line N"
  4  run --timeout: the script was interrupted; "FILE: the script was interrupted after N s"
)";
}

} // namespace AmbrelTool
