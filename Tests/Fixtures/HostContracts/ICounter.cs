namespace Host
{
    // The host's automation object as scripts see it through a typed parameter.
    public interface ICounter
    {
        string Name { get; set; }
        int Value { get; set; }
        int Add(int a, int b);
        string Concat(string a, string b);
        void Fail();
        void Log(string text);
    }
}
