// Roslyn used directly on the bench's C# procedure, wrapped as the component wraps it, referencing
// the same framework assemblies and emitting what the component emits (embedded symbols, to memory).
// The references carry no file path, as the component's do: with one, every compilation's symbols
// would also list each of them, which the component's do not.
//   cold:              the first compilation of this process, references included
//   warm ROUNDS REPS:  REPS repetitions of ROUNDS compilations each way, alternating call by call, one
//                      result line per repetition and way: "direct" builds a new compilation per call with
//                      a new assembly name; "floor" derives each from one bound compilation, name kept.
//   sizes DIR:         the generated scripts the bench's "sizes" mode wrote to DIR (see SizedCompiles).
//   live COUNT...:     collectible load contexts kept alive up to each COUNT (see LiveContexts).
using System.Diagnostics;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.Emit;
using Microsoft.CodeAnalysis.Text;

const int WarmUpRounds = 20;

if (args is ["sizes", string directory])
{
    SizedCompiles.Run(directory, FrameworkReferences());
    return 0;
}
if (args.Length >= 3 && args[1] == "live")
{
    LiveContexts.Run(Wrap(File.ReadAllText(args[0])), FrameworkReferences(), [.. args[2..].Select(int.Parse)]);
    return 0;
}
if (args.Length < 2)
{
    Console.Error.WriteLine("usage: RoslynPeer <procedure body file> cold | warm <rounds> <repetitions> | live <count>... | RoslynPeer sizes <directory>");
    return 2;
}
string source = Wrap(File.ReadAllText(args[0]));
var cold = Stopwatch.StartNew();
var references = FrameworkReferences();
Compile(source, references, null);
if (args[1] == "cold")
{
    Report("roslyn/cold", cold.Elapsed.TotalMilliseconds, "first compilation of a fresh process, references included");
    return 0;
}
int rounds = int.Parse(args[2]);
int repetitions = int.Parse(args[3]);
var template = CSharpCompilation.Create("Template", references: references, options: Options());
template.GetTypeByMetadataName("System.Object");
for (int i = 0; i < WarmUpRounds; i++)
{
    Compile(source, references, null);
    Compile(source, references, template);
}
for (int repetition = 0; repetition < repetitions; repetition++)
{
    var (direct, floor) = MeansMs(rounds, () => Compile(source, references, null), () => Compile(source, references, template));
    Report("roslyn/direct", direct, $"mean of {rounds}, alternating with the floor");
    Report("roslyn/floor", floor, $"mean of {rounds}, alternating with direct");
}
return 0;

static string Wrap(string body) =>
    $"public class Main\n{{\n    public static void Execute(string text)\n    {{\n#line 1 \"snippet\"\n{body}\n#line default\n    }}\n}}\n";

static List<MetadataReference> FrameworkReferences()
{
    string directory = Path.GetDirectoryName(typeof(object).Assembly.Location)!;
    return [.. ((string)AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES")!)
        .Split(Path.PathSeparator)
        .Where(path => Path.GetDirectoryName(path) == directory)
        .Select(path => (MetadataReference)AssemblyMetadata.CreateFromFile(path).GetReference(display: path))];
}

static CSharpCompilationOptions Options() =>
    new(OutputKind.DynamicallyLinkedLibrary, optimizationLevel: OptimizationLevel.Release, concurrentBuild: false,
        nullableContextOptions: NullableContextOptions.Disable);

static void Compile(string source, List<MetadataReference> references, CSharpCompilation? template)
{
    var tree = CSharpSyntaxTree.ParseText(SourceText.From(source, System.Text.Encoding.UTF8),
        new CSharpParseOptions(LanguageVersion.Latest, DocumentationMode.None), "Procedure.cs");
    var compilation = template is null
        ? CSharpCompilation.Create(Guid.NewGuid().ToString(), [tree], references, Options())
        : template.AddSyntaxTrees(tree);
    using var image = new MemoryStream();
    if (!compilation.Emit(image, options: new EmitOptions(debugInformationFormat: DebugInformationFormat.Embedded)).Success)
    {
        throw new InvalidOperationException("The procedure does not compile.");
    }
}

// The two ways one call each in turn, so that neither runs on code the JIT has optimised further.
static (double First, double Second) MeansMs(int rounds, Action first, Action second)
{
    long firstTicks = 0, secondTicks = 0;
    for (int i = 0; i < rounds; i++)
    {
        long start = Stopwatch.GetTimestamp();
        first();
        long middle = Stopwatch.GetTimestamp();
        second();
        firstTicks += middle - start;
        secondTicks += Stopwatch.GetTimestamp() - middle;
    }
    return (Ms(firstTicks) / rounds, Ms(secondTicks) / rounds);
}

static double Ms(long ticks) => ticks * 1000.0 / Stopwatch.Frequency;

static void Report(string key, double value, string note) => Console.WriteLine($"result\t{key}\t{value:G6}\tms\t{note}");
