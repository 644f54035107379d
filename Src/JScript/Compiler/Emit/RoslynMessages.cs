using Ambrel.JScript.Diagnostics;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp.Syntax;
using static Ambrel.JScript.Emit.ErrorSite;

namespace Ambrel.JScript.Emit;

/// <summary>
/// Words Roslyn's errors on lowered code the way a script author understands them. What an error names is read
/// from the lowered code at its location (the node, its types and symbols) and written as the script writes it;
/// numbers come from the code too (arguments given, an array's rank). An error without its own wording, or one
/// about a name the lowering made up, names what the script wrote there.
/// </summary>
/// <param name="compilation">The compilation that reported the errors; without one, errors name less.</param>
public sealed class RoslynMessages(Compilation? compilation)
{
    private readonly Dictionary<SyntaxTree, SemanticModel> _models = [];
    private readonly Dictionary<(string, Location), int> _seen = [];

    /// <summary>The error in JScript's words; of several errors of one id at one place, each is about another thing.</summary>
    public Message Reword(Diagnostic diagnostic)
    {
        _seen.TryGetValue((diagnostic.Id, diagnostic.Location), out int occurrence);
        _seen[(diagnostic.Id, diagnostic.Location)] = occurrence + 1;
        var site = ErrorSite.Of(diagnostic, compilation, ModelOf(diagnostic.Location.SourceTree), occurrence);
        return Worded(diagnostic.Id, site) ?? Fallback(site);
    }

    private SemanticModel? ModelOf(SyntaxTree? tree)
    {
        if (tree is null || compilation is null || !compilation.ContainsSyntaxTree(tree)) return null;
        if (!_models.TryGetValue(tree, out var model)) _models[tree] = model = compilation.GetSemanticModel(tree);
        return model;
    }

    private static Message? Worded(string id, ErrorSite site)
    {
        var node = site.Node;
        switch (id)
        {
            case "CS0006":
                return Reference(site, r => r is PortableExecutableReference { FilePath: { } path } && !File.Exists(path)) is { } missing
                    ? Messages.AssemblyNotFound(missing.Display ?? "")
                    : null;
            case "CS0009":
                return Reference(site, r => ReadFailure(r) is not null) is { } unread ? Messages.AssemblyNotRead(unread.Display ?? "", ReadFailure(unread)!) : null;
            case "CS0029" or "CS0266":
                return Mismatch("cannot convert '{0}' to '{1}'", TypeName(site.Type(node)), TypeName(site.ConvertedType(node)));
            case "CS0030":
                return node is CastExpressionSyntax cast
                    ? Mismatch("cannot convert '{0}' to '{1}'", TypeName(site.Type(cast.Expression)), TypeName(site.Type(cast.Type)))
                    : null;
            case "CS1503":
                return Argument(site) is ({ } given, var number, { } wanted)
                    ? Mismatch("argument " + number + " of type '{0}' cannot be converted to '{1}'", given, wanted)
                    : null;
            case "CS0037":
                return Mismatch("null cannot be converted to '{0}'", TypeName(Target(site)));
            case "CS0031" or "CS0221":
                return Mismatch("the constant {0} does not fit in '{1}'", site.Constant(node is CastExpressionSyntax c ? c.Expression : node), TypeName(Target(site)));
            case "CS0428":
                return Mismatch("the method '{0}' is not a value of type '{1}'", SimpleName(LastName(node)), TypeName(site.ConvertedType(node)));
            case "CS0019":
                (ExpressionSyntax, ExpressionSyntax)? operands = node switch
                {
                    BinaryExpressionSyntax binary => (binary.Left, binary.Right),
                    AssignmentExpressionSyntax compound => (compound.Left, compound.Right),
                    _ => null,
                };
                return operands is var (left, right)
                    ? Mismatch("operator '" + OperatorOf(node) + "' does not apply to '{0}' and '{1}'", OperandType(site, left), OperandType(site, right))
                    : null;
            case "CS0023":
                var operand = node switch
                {
                    PrefixUnaryExpressionSyntax prefix => prefix.Operand,
                    PostfixUnaryExpressionSyntax postfix => postfix.Operand,
                    MemberAccessExpressionSyntax access => access.Expression,
                    _ => null,
                };
                return operand is null ? null : Mismatch("operator '" + OperatorOf(node) + "' does not apply to '{0}'", OperandType(site, operand));
            case "CS1501":
                return EnclosingCall(node) is { } call && SimpleName(LastName(node) ?? LastName(call.Call)) is { } method
                    ? Messages.WrongNumberOfArguments("'" + method + "' does not take " + call.Count + " argument(s)")
                    : null;
            case "CS1729":
                return EnclosingCall(node) is { } creation && MemberName(Created(site, creation.Call)) is { } created
                    ? Messages.WrongNumberOfArguments("'" + created + "' has no constructor that takes " + creation.Count + " argument(s)")
                    : null;
            case "CS7036":
                return Unfilled(site) is ({ } parameter, { } of)
                    ? Messages.WrongNumberOfArguments("nothing is given for parameter '" + parameter + "' of '" + of + "'")
                    : null;
            case "CS0121":
                return Messages.Generic("JS1324", "More than one method or property matches this argument list");
            case "CS0022":
                return (site.Type(node is ElementAccessExpressionSyntax element ? element.Expression : null) as IArrayTypeSymbol) is { } array
                    ? Messages.Generic("JS1325", "Wrong number of indices: the array has " + array.Rank + " dimensions")
                    : null;
            case "CS0103":
                return SimpleName(LastName(node)) is { } undeclared ? Messages.UndeclaredVariable(undeclared) : null;
            case "CS0117" or "CS1061":
                return node?.Parent is MemberAccessExpressionSyntax member && SimpleName(LastName(node)) is { } name && Owner(site, member.Expression) is { } owner
                    ? Messages.MemberNotFound(name, owner)
                    : null;
            case "CS0246":
                return SimpleName(LastName(node)) is { } typeName ? Messages.TypeNotFound(typeName) : null;
            case "CS0122":
                return MemberName(Inaccessible(site)) is { } hidden ? Messages.NotAccessible(hidden) : null;
            case "CS0120":
                return MemberName(Single(site)) is { } instance ? Messages.Generic("JS1318", "Instance member '" + instance + "' cannot be used in a static context") : null;
            case "CS0176":
                return MemberName(Single(site)) is { } shared ? Messages.Generic("JS1315", "Static member '" + shared + "' must be accessed through the type") : null;
            case "CS0131":
                return Messages.InvalidAssignmentTarget;
            case "CS0200" or "CS0191" or "CS0198":
                return MemberName(Single(site, AssignedTo(node))) is { } readOnly ? Messages.Generic("JS1313", "'" + readOnly + "' is read-only") : null;
            case "CS0154":
                return MemberName(Single(site)) is { } setOnly ? Messages.Generic("JS1326", "Property '" + setOnly + "' has no getter") : null;
            case "CS0149":
                return Messages.Generic("JS1327", "This value is not a function");
            case "CS1955":
                return MemberName(Single(site, node is InvocationExpressionSyntax invoked ? invoked.Expression : node)) is { } notCallable
                    ? Messages.Generic("JS1327", "'" + notCallable + "' is not a function")
                    : null;
            case "CS0119":
                return MemberName(Single(site)) is { } typeValue ? Messages.Generic("JS1328", "'" + typeValue + "' is a type and cannot be used as a value") : null;
            case "CS0144" or "CS0712":
                return TypeName(site.Type(node is ObjectCreationExpressionSyntax made ? made.Type : node)) is { } abstractType ? Messages.CannotCreateInstance(abstractType) : null;
            case "CS0718" or "CS0723":
                return TypeName(site.Type(node)) is { } staticType ? Messages.CannotCreateInstance(staticType) : null;
            case "CS0102" or "CS0111" or "CS0128" or "CS0136":
                return site.Declared() is { } twice && SimpleName(twice is IMethodSymbol { MethodKind: MethodKind.Constructor } ? twice.ContainingType.Name : twice.Name) is { } again
                    ? Messages.Redefinition(again)
                    : null;
            case "CS0535" or "CS0738" or "CS0736" or "CS0737":
                return Unimplemented(id, site);
            case "CS0534":
                return site.EnclosingType() is { } derived && MemberName(derived) is { } derivedName
                    && MemberName(OwnerOf(MissingMembers.Nth(MissingMembers.OfBaseClasses(derived), site.Occurrence))) is { } abstractMember
                    ? Messages.MustImplement(derivedName, abstractMember)
                    : null;
            case "CS0507":
                return site.Declared() is { } narrowed && Overridden(narrowed) is { } wider
                    ? Named("JS1331", "'{0}' must be " + AccessWord(wider.DeclaredAccessibility) + " to override '{1}'", OwnerOf(narrowed), wider)
                    : null;
            case "CS0621":
                return MemberName(site.Declared()) is { } privateMethod ? Messages.Generic("JS1332", "Private method '" + privateMethod + "' cannot override a method of the base class") : null;
            case "CS0546" or "CS0545":
                return site.Declared() is { } accessor && Overridden(accessor) is { } property
                    ? Named("JS1333", "'{0}' cannot override '{1}', which has no " + (id == "CS0546" ? "setter" : "getter"), OwnerOf(accessor), property)
                    : null;
            case "CS0644":
                return Named("JS1334", "Class '{0}' cannot extend '{1}'", site.EnclosingType(), site.Type(node));
            case "CS0527":
                return MemberName(site.Type(node)) is { } notInterface ? Messages.Generic("JS1335", "'" + notInterface + "' is not an interface") : null;
            case "CS0526":
                return Messages.Generic("JS1336", "An interface cannot have a constructor");
            case "CS0542":
                return MemberName(site.EnclosingType()) is { } className ? Messages.Generic("JS1337", "A member cannot have the name of its class, '" + className + "'") : null;
            case "CS0076":
                return Messages.Generic("JS1338", "The name of this enumeration value is reserved");
            case "CS0592":
                return node?.Parent is AttributeSyntax attribute && Written(attribute.Name) is { } attributeName && ValidOn(site.Type(attribute)) is { } targets
                    ? Messages.Generic("JS1339", "Attribute '" + attributeName + "' is only valid on '" + targets + "'")
                    : null;
            case "CS0601":
                return Messages.Generic("JS1340", "The DllImport attribute is not supported on script methods");
            case "CS0547":
                return MemberName(site.Declared()) is { } voidProperty ? Messages.Generic("JS1341", "Property '" + voidProperty + "' cannot be of type 'void'") : null;
            case "CS0506":
                return site.Declared() is { } overriding && Overridden(overriding) is { } final
                    ? Named("JS1342", "'{0}' cannot override '{1}', which is final", overriding, final)
                    : null;
            case "CS0115":
                return MemberName(site.Declared()) is { } overrider ? Messages.Generic("JS1343", "There is no member in the base class for '" + overrider + "' to override") : null;
            case "CS0508" or "CS1715":
                return site.Declared() is { } changed && Overridden(changed) is { } original && MemberName(ValueType(original)) is { } valueType
                    ? Named(id == "CS0508" ? "JS1344" : "JS1345", "'{0}' must " + (id == "CS0508" ? "return" : "be of type") + " '" + valueType + "' to override '{1}'", changed, original)
                    : null;
            case "CS0513":
                return site.Declared() is { } abstractMethod
                    ? Named("JS1346", "Class '{1}' must be abstract, as it has the abstract method '{0}'", abstractMethod, abstractMethod.ContainingType)
                    : null;
            case "CS0509":
                return Named("JS1347", "'{0}' cannot extend '{1}', which is final", site.EnclosingType(), site.Type(node));
            case "CS0418":
                return MemberName(site.Declared()) is { } both ? Messages.Generic("JS1348", "Class '" + both + "' cannot be both abstract and final") : null;
            case "CS0501":
                return MemberName(site.Declared()) is { } bodiless ? Messages.MissingBody(bodiless) : null;
            case "CS1547" or "CS0670":
                return Messages.Generic("JS1349", "Type 'void' cannot be used here");
            case "CS0157":
                return Messages.Generic("JS1350", "A finally block cannot be left this way");
            case "CS0161":
                return node is not AnonymousFunctionExpressionSyntax && MemberName(site.Declared()) is { } function
                    ? Messages.Generic("JS1351", "Not all paths of '" + function + "' return a value")
                    : null;
            case "CS8078":
                return Messages.TooDeeplyNested;
            default:
                return null;
        }
    }

    /// <summary>An error without its own wording: the name the script wrote where it is, if there is one.</summary>
    private static Message Fallback(ErrorSite site)
    {
        string? name = SimpleName(LastName(site.Node)) ?? MemberName(site.DeclaredHere());
        return Messages.Generic("JS1352", name is not null ? "Invalid use of '" + name + "'" : "This code cannot be compiled");
    }

    /// <summary>A type mismatch naming <paramref name="names"/>; null when one is unknown or made up.</summary>
    private static Message? Mismatch(string detail, params string?[] names) =>
        names.Any(n => n is null) ? null : Messages.TypeMismatch(string.Format(System.Globalization.CultureInfo.InvariantCulture, detail, names));

    /// <summary>A message naming two members or types, null when either is one the lowering made up.</summary>
    private static Message? Named(string code, string text, ISymbol? first, ISymbol? second) =>
        MemberName(first) is { } a && MemberName(second) is { } b ? Messages.Generic(code, text.Replace("{0}", a).Replace("{1}", b)) : null;

    /// <summary>"Stream.Position.get" is the property itself to the script.</summary>
    private static ISymbol? OwnerOf(ISymbol? member) => member is IMethodSymbol { AssociatedSymbol: IPropertySymbol property } ? property : member;

    private static ITypeSymbol? ValueType(ISymbol member) => member switch
    {
        IMethodSymbol method => method.ReturnType,
        IPropertySymbol property => property.Type,
        _ => null,
    };

    /// <summary>A null literal's type has no name: the script wrote null.</summary>
    private static string? OperandType(ErrorSite site, ExpressionSyntax operand) =>
        site.Type(operand) is { } type ? TypeName(type) : operand.IsKind(Microsoft.CodeAnalysis.CSharp.SyntaxKind.NullLiteralExpression) ? "null" : null;

    /// <summary>The type a constant or null is converted to: the cast's, or the one its place requires.</summary>
    private static ITypeSymbol? Target(ErrorSite site) =>
        site.Node is CastExpressionSyntax cast ? site.Type(cast.Type)
        : site.Node?.Parent is CastExpressionSyntax outer ? site.Type(outer.Type)
        : site.ConvertedType(site.Node);

    /// <summary>The one symbol the node refers to, or the first Roslyn tried.</summary>
    private static ISymbol? Single(ErrorSite site, SyntaxNode? node = null) => site.Referenced(node ?? site.Node).FirstOrDefault();

    private static SyntaxNode? AssignedTo(SyntaxNode? node) => node is AssignmentExpressionSyntax assignment ? assignment.Left : node;

    /// <summary>The type of a member access's left side, or the type or namespace it names.</summary>
    private static string? Owner(ErrorSite site, ExpressionSyntax expression) =>
        site.Type(expression) is { } type && type.TypeKind != TypeKind.Error ? TypeName(type)
        : Single(site, expression) is { } symbol ? MemberName(symbol)
        : null;

    /// <summary>The argument an error is at: the type it has, its number and the parameter's type.</summary>
    private static (string? Type, int Number, string? Parameter) Argument(ErrorSite site)
    {
        if (site.Node?.Parent is not { Parent: { } list } argument || argument is not (ArgumentSyntax or AttributeArgumentSyntax)) return (null, 0, null);
        var arguments = list.ChildNodes().ToList();
        int index = arguments.IndexOf(argument);
        var method = EnclosingCall(list) is { } call
            ? site.Referenced(call.Call).OfType<IMethodSymbol>().FirstOrDefault(m => m.Parameters.Length >= arguments.Count || m.Parameters.LastOrDefault()?.IsParams == true)
            : null;
        string? name = (argument as ArgumentSyntax)?.NameColon?.Name.Identifier.ValueText ?? (argument as AttributeArgumentSyntax)?.NameColon?.Name.Identifier.ValueText;
        var parameter = method is null ? null
            : name is not null ? method.Parameters.FirstOrDefault(p => p.Name == name)
            : index < method.Parameters.Length ? method.Parameters[index] : method.Parameters.LastOrDefault();
        var parameterType = parameter is { IsParams: true, Type: IArrayTypeSymbol array } && index >= method!.Parameters.Length - 1 && arguments.Count != method.Parameters.Length
            ? array.ElementType
            : parameter?.Type;
        return (site.Node is ExpressionSyntax given ? OperandType(site, given) : null, index + 1, TypeName(parameterType));
    }

    /// <summary>The constructor Roslyn found no arguments for: the base class's that a constructor or class calls without any, or the call's.</summary>
    private static (string? Parameter, string? Method) Unfilled(ErrorSite site)
    {
        var call = EnclosingCall(site.Node);
        var candidates = call is { } given
            ? site.Referenced(given.Call).OfType<IMethodSymbol>()
            : (site.EnclosingType()?.BaseType?.InstanceConstructors ?? []).AsEnumerable();
        int count = call?.Count ?? 0;
        var method = candidates.FirstOrDefault(m => m.Parameters.Length > count && !m.Parameters[count].IsOptional && !m.Parameters[count].IsParams);
        return method is null ? (null, null) : (SimpleName(method.Parameters[count].Name), MemberName(method));
    }

    /// <summary>The class whose constructors a creation, base call or attribute tried.</summary>
    private static ISymbol? Created(ErrorSite site, SyntaxNode call) =>
        site.Referenced(call).FirstOrDefault()?.ContainingType
        ?? (call is ConstructorInitializerSyntax ? site.EnclosingType()?.BaseType : site.Type(call));

    /// <summary>The member Roslyn cannot reach: what the node names, or the base constructor a constructor or class calls.</summary>
    private static ISymbol? Inaccessible(ErrorSite site)
    {
        if (Single(site) is { } named) return named;
        if (EnclosingCall(site.Node) is { } call && Single(site, call.Call) is { } called) return called;
        var constructors = site.EnclosingType()?.BaseType?.InstanceConstructors ?? [];
        return constructors.FirstOrDefault(c => c.Parameters.Length == 0) ?? constructors.FirstOrDefault();
    }

    /// <summary>A class's missing interface member, with the member of the class that cannot implement it.</summary>
    private static Message? Unimplemented(string id, ErrorSite site)
    {
        if (site.EnclosingType() is not { } type || site.Type(site.Node) is not INamedTypeSymbol contract) return null;
        var missing = MissingMembers.OfInterface(type, contract)
            .Where(m => id switch
            {
                "CS0736" => m.Near is { IsStatic: true },
                "CS0737" => m.Near is { IsStatic: false, DeclaredAccessibility: not Accessibility.Public },
                _ => true,
            })
            .ToList();
        if (MissingMembers.Nth(missing, site.Occurrence) is not ({ } member, var near)) return null;
        return id switch
        {
            "CS0736" => Named("JS1330", "'{0}' cannot implement '{1}' because it is static", OwnerOf(near), OwnerOf(member)),
            "CS0737" => Named("JS1329", "'{0}' must be public to implement '{1}'", OwnerOf(near), OwnerOf(member)),
            _ => MemberName(type) is { } typeName && MemberName(OwnerOf(member)) is { } memberName ? Messages.MustImplement(typeName, memberName) : null,
        };
    }

    /// <summary>C#'s words for the declarations an attribute may be put on.</summary>
    private static string? ValidOn(ITypeSymbol? attribute)
    {
        for (var type = attribute; type is not null; type = type.BaseType)
        {
            var usage = type.GetAttributes().FirstOrDefault(a => a.AttributeClass?.ToDisplayString() == "System.AttributeUsageAttribute");
            if (usage?.ConstructorArguments.FirstOrDefault().Value is int targets)
            {
                return string.Join(", ", TargetWords.Where(t => (targets & (int)t.Target) != 0).Select(t => t.Word));
            }
        }
        return null;
    }

    private static readonly (AttributeTargets Target, string Word)[] TargetWords =
    [
        (AttributeTargets.Assembly, "assembly"), (AttributeTargets.Module, "module"), (AttributeTargets.Class, "class"),
        (AttributeTargets.Struct, "struct"), (AttributeTargets.Enum, "enum"), (AttributeTargets.Constructor, "constructor"),
        (AttributeTargets.Method, "method"), (AttributeTargets.Property, "property, indexer"), (AttributeTargets.Field, "field"),
        (AttributeTargets.Event, "event"), (AttributeTargets.Interface, "interface"), (AttributeTargets.Parameter, "parameter"),
        (AttributeTargets.Delegate, "delegate"), (AttributeTargets.ReturnValue, "return"), (AttributeTargets.GenericParameter, "type parameter"),
    ];

    /// <summary>The n-th reference the compilation could not load for the reason <paramref name="failed"/> tells.</summary>
    private static MetadataReference? Reference(ErrorSite site, Func<MetadataReference, bool> failed)
    {
        if (site.Compilation is not { } compilation) return null;
        var unloaded = compilation.References.Where(r => compilation.GetAssemblyOrModuleSymbol(r) is null && failed(r)).ToList();
        return MissingMembers.Nth(unloaded, site.Occurrence);
    }

    /// <summary>Why a reference's file cannot be read, as reading it again tells; null when it can.</summary>
    private static string? ReadFailure(MetadataReference reference)
    {
        try
        {
            var modules = (reference as PortableExecutableReference)?.GetMetadata() switch
            {
                AssemblyMetadata assembly => assembly.GetModules(),
                ModuleMetadata module => [module],
                _ => [],
            };
            foreach (var module in modules) _ = module.GetMetadataReader();
            return null;
        }
        catch (Exception e) when (e is BadImageFormatException or IOException or UnauthorizedAccessException)
        {
            return e.Message;
        }
    }
}
