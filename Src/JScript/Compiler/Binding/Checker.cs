using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>Checks scripts: declarations, names, types, labels. Annotates the tree for lowering.</summary>
public sealed partial class Checker
{
    private readonly DiagnosticBag _diagnostics;
    private readonly TypeResolver _types;
    private readonly JScriptOptions _options;
    private readonly Dictionary<string, ScriptClass> _classesByFullName = new(StringComparer.Ordinal);
    private readonly HashSet<string> _packages = new(StringComparer.Ordinal);
    private readonly List<string> _imports = [];
    private readonly List<ScriptClass> _classes = [];
    private readonly List<Statement> _globalStatements = [];
    private readonly FunctionScope _globalScope = new(null, FunctionKind.GlobalCode, null, isStatic: true);
    private readonly LocalTypeInference _inference = new();
    private readonly FunctionTypeInference _functionTypes = new();
    private readonly List<FunctionSymbol> _declaredFunctions = [];
    private string? _currentPackage;
    private bool _mathIsOnlyRead;

    // Outside fast mode, whether eval, Function or with may name any global at run time.
    private bool _namesAtRunTime;

    public Checker(DiagnosticBag diagnostics, TypeResolver types, JScriptOptions options)
    {
        _diagnostics = diagnostics;
        _types = types;
        _options = options;
    }

    public CheckedProgram Check(IReadOnlyList<ProgramNode> programs)
    {
        _mathIsOnlyRead = MathIntrinsics.IsOnlyRead(programs);
        foreach (var program in programs) DeclareTopLevel(program.Body);
        foreach (var program in programs) CheckImports(program.Body);
        foreach (var scriptClass in _classes) ResolveClassHeader(scriptClass);
        foreach (var scriptClass in _classes) BreakInheritanceCycle(scriptClass);
        foreach (var scriptClass in _classes) DeclareMembers(scriptClass);
        _namesAtRunTime = !_options.Fast && DynamicNames.CompileAtRunTime(programs.SelectMany(p => p.Body));
        HoistInto(_globalScope, _globalStatements, _options.EvalCode ? VariableKind.Scope : VariableKind.Global);
        GuardDepth(() => CheckGlobalCode());
        foreach (var scriptClass in _classes) GuardDepth(() => CheckClassBodies(scriptClass));
        CheckDirectCallArguments();
        // arguments.callee is the function's value.
        foreach (var function in _declaredFunctions.Where(f => f.Node.Scope is { UsesArguments: true })) function.IsUsedAsValue = true;
        _functionTypes.Infer(_globalStatements, _classes);
        return new CheckedProgram(_globalScope, _globalStatements, _classes, _options);
    }

    private void DeclareTopLevel(IReadOnlyList<Statement> body)
    {
        foreach (var statement in body)
        {
            switch (statement)
            {
                case PackageDeclaration package:
                    DeclarePackage(package);
                    break;
                case ClassDeclaration or EnumDeclaration:
                    DeclareClass(statement, null);
                    break;
                case ImportStatement:
                    break;
                default:
                    _globalStatements.Add(statement);
                    break;
            }
        }
    }

    private void DeclarePackage(PackageDeclaration package)
    {
        for (string? name = package.Name; name is not null; name = ParentNamespace(name)) _packages.Add(name);
        foreach (var statement in package.Body)
        {
            if (statement is ClassDeclaration or EnumDeclaration) DeclareClass(statement, package.Name);
            else _diagnostics.Error(statement.Position, Messages.Generic("JS1323", "Only classes, interfaces and enumerations can be declared in a package"));
        }
    }

    private static string? ParentNamespace(string name)
    {
        int dot = name.LastIndexOf('.');
        return dot < 0 ? null : name[..dot];
    }

    private void DeclareClass(Statement declaration, string? package)
    {
        string name = declaration is ClassDeclaration c ? c.Name : ((EnumDeclaration)declaration).Name;
        var scriptClass = new ScriptClass(name, package, declaration);
        // A type named like a namespace of the references would hide that namespace's types.
        if (_types.NamespaceExists(scriptClass.FullName) || !_classesByFullName.TryAdd(scriptClass.FullName, scriptClass))
        {
            _diagnostics.Error(declaration.Position, Messages.Redefinition(name));
            return;
        }
        if (declaration is ClassDeclaration cd) cd.Class = scriptClass;
        else ((EnumDeclaration)declaration).Class = scriptClass;
        _classes.Add(scriptClass);
    }

    private void CheckImports(IReadOnlyList<Statement> body)
    {
        foreach (var import in body.OfType<ImportStatement>())
        {
            if (_packages.Contains(import.Name) || _types.NamespaceExists(import.Name))
            {
                if (!_imports.Contains(import.Name)) _imports.Add(import.Name);
            }
            else
            {
                _diagnostics.Error(import.NamePosition, Messages.NamespaceNotFound(import.Name));
            }
        }
    }

    /// <summary>Runs a checking step; a too deeply nested tree is reported, not overflowed.</summary>
    private void GuardDepth(Action step)
    {
        try
        {
            step();
        }
        catch (NestingTooDeepException e)
        {
            _diagnostics.Error(e.Position, e.TooDeep);
            _depth = 0;
            _statementDepth = 0;
            _catchLayers.Clear();
        }
    }

    /// <summary>What is too deep: statements when they make most of the levels, expressions otherwise.</summary>
    private Message TooDeep => _statementDepth * 2 > _depth ? Messages.StatementTooDeeplyNested : Messages.TooDeeplyNested;

    private sealed class NestingTooDeepException(SourcePosition position, Message tooDeep) : Exception
    {
        public SourcePosition Position { get; } = position;

        public Message TooDeep { get; } = tooDeep;
    }
}
